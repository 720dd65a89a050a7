#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "xbase/IndexTree.h"

namespace xb {

// Sorts (key, record number) pairs for an index build. Each pair is one
// fixed-size record: the key then the record number big-endian, so that plain
// byte order of records is (key, recno) order. Records are sorted in memory
// up to the budget; beyond it sorted runs go to a temporary file and are
// merged while reading.
class IndexKeySorter : public SortedKeySource {
 public:
  IndexKeySorter(int keyLength, std::size_t memoryBudget = 64u << 20);
  ~IndexKeySorter() override;
  IndexKeySorter(const IndexKeySorter&) = delete;
  IndexKeySorter& operator=(const IndexKeySorter&) = delete;

  // Throws IndexFault (e4write) when a run cannot be written.
  void add(const std::string& key, std::uint32_t recno);
  // Ends the input; next() then yields the pairs in order.
  void finish();
  bool next(std::string& key, std::uint32_t& recno) override;
  std::size_t runCount() const { return runs_.size(); }

 private:
  struct Run {
    long offset = 0;
    std::size_t records = 0;
    std::size_t taken = 0;
    std::vector<char> buffer;
    std::size_t bufferPos = 0;
    std::size_t bufferEnd = 0;
  };
  void sortBuffer();
  void spill();
  bool fill(Run& run);
  const char* head(std::size_t run) const;

  std::size_t keyLength_;
  std::size_t recordSize_;
  std::size_t maxRecords_;
  std::vector<char> buffer_;
  std::vector<std::uint32_t> order_;
  std::size_t read_ = 0;
  std::FILE* temp_ = nullptr;
  std::vector<Run> runs_;
  std::vector<std::size_t> heap_;
  bool merging_ = false;
};

}  // namespace xb
