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
  // A record of the buffer in sort order: the key's first eight bytes as
  // one big-endian number and the record number, so that most comparisons
  // and, for keys of up to eight bytes, the whole output need no look at
  // the buffer (which is read out of order).
  struct Item {
    std::uint64_t prefix;
    std::uint32_t recno;
    std::uint32_t index;
  };
  void sortBuffer();
  void spill();
  bool fill(Run& run);
  const char* head(std::size_t run) const;
  // The record of items_[at] in the buffer; prefetches the records read soon.
  const char* recordOf(std::size_t at) const;
  // The key of items_[at] into key.
  void keyOf(std::size_t at, std::string& key) const;

  std::size_t keyLength_;
  std::size_t recordSize_;
  std::size_t maxRecords_;
  // Room for the whole budget, taken at the first key: pages the records
  // never reach are never touched, and nothing is copied as it fills.
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;  // bytes of records in buffer_
  std::vector<Item> items_;
  std::size_t read_ = 0;
  std::FILE* temp_ = nullptr;
  std::vector<Run> runs_;
  std::vector<std::size_t> heap_;
  bool merging_ = false;
};

}  // namespace xb
