#pragma once

namespace rpt {

// Qt's PDF writer takes buffers of megabytes for every page it compresses
// and lets them go again. Left to itself, the C library hands such blocks
// back to the system (unmapping them or trimming the heap) page after
// page, which costs more than drawing the page. While one of these lives,
// large blocks come from the heap and stay there for the next page; when
// the last one goes, the library's usual limits come back and the memory
// is returned.
class PdfHeap {
 public:
  PdfHeap();
  ~PdfHeap();
  PdfHeap(const PdfHeap&) = delete;
  PdfHeap& operator=(const PdfHeap&) = delete;
};

}  // namespace rpt
