#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "xbase/FileLock.h"
#include "xbase/IndexTagHeader.h"
#include "xbase/IndexTagParams.h"

namespace xb {

class IndexPageFile;

// The steps that .CDX and .IDX files share when they are made or opened.
namespace indexfile {

// Creates the file, holds it for writing, lays down its first header (two
// pages, an empty free list) and lets `lay` fill it. 0, or a negative code
// with `error` filled.
int create(IndexPageFile& pages, const std::string& path, std::string& error,
           const std::function<void()>& lay);
// Opens the file, holds it for reading, checks that it holds a header and a
// node, and lets `check` look at the header. 0, or a code with `error`.
int open(IndexPageFile& pages, const std::string& path, bool readOnly, const LockPolicy& policy,
         std::string& error, const std::function<void()>& check);
// The header of a new tag: `options` adds the file kind's own bits.
IndexTagHeader tagHeader(const IndexTagParams& params, std::uint8_t options);

}  // namespace indexfile
}  // namespace xb
