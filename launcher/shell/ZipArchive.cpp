/*
 * Writes ZIP archives with libzip and reads them back for comparison with the source files.
 * writeArchive first only registers the entries; files are read, deflated and written inside
 * zip_close, which is where progress and cancelling take place. checkArchive is independent of it
 * and needs the same entry list in the same order, with the sources unchanged since packing. Both
 * report through ArchiveStatus and put the reason for a failure in error.
 */
#include "launcher/shell/ZipArchive.h"

#include <zip.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <memory>

#include "xbase/File.h"

namespace launcher {

namespace {

constexpr std::size_t kChunk = 1 << 16;
constexpr zip_uint32_t kLevel = 6;

// Shared by the two libzip callbacks: onProgress sets the flag and onCancel reads it. It lives on
// writeArchive's stack, so it must outlast zip_close.
struct ProgressState {
  const ArchiveProgress* progress;
  bool cancelled = false;
};

void onProgress(zip_t*, double done, void* state) {
  auto* s = static_cast<ProgressState*>(state);
  // Once the caller has said stop it is not asked again, so a later true cannot take the cancel
  // back.
  if (!s->cancelled && !(*s->progress)(done)) s->cancelled = true;
}

int onCancel(zip_t*, void* state) {
  return static_cast<ProgressState*>(state)->cancelled ? 1 : 0;
}

std::string errorOf(zip_t* za) {
  return zip_error_strerror(zip_get_error(za));
}

// When zip_open fails there is no archive handle to ask, only a code, so a temporary error object
// turns it into text.
std::string openError(int code) {
  zip_error_t e;
  zip_error_init_with_code(&e, code);
  std::string text = zip_error_strerror(&e);
  zip_error_fini(&e);
  return text;
}

// The CRC-32 and length of a file as it lies on disk; false when it cannot
// be read whole.
bool fileCrc(const std::filesystem::path& path, std::uint32_t& crc, std::uint64_t& length) {
  xb::File f;
  if (!f.open(path.string(), false)) return false;
  std::array<unsigned char, kChunk> buf;
  // crc32 with a null buffer gives the starting value, which is also the result for an empty file.
  uLong c = crc32(0, nullptr, 0);
  length = 0;
  for (;;) {
    const std::int64_t n = f.readSome(length, buf.data(), buf.size());
    if (n < 0) return false;
    if (n == 0) break;
    c = crc32(c, buf.data(), static_cast<uInt>(n));
    length += static_cast<std::uint64_t>(n);
  }
  crc = static_cast<std::uint32_t>(c);
  return true;
}

// Discards and does not close: checkArchive only reads, so there is nothing to write back.
struct ZipCloser {
  void operator()(zip_t* za) const { zip_discard(za); }
};
struct FileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

}  // namespace

ArchiveStatus writeArchive(const std::filesystem::path& target,
                           const std::vector<ArchiveEntry>& entries,
                           const ArchiveProgress& progress, std::string& error) {
  int code = 0;
  zip_t* za = zip_open(target.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (za == nullptr) {
    error = openError(code);
    return ArchiveStatus::Failed;
  }
  for (const auto& e : entries) {
    zip_source_t* src = zip_source_file(za, e.source.string().c_str(), 0, -1);
    const zip_int64_t index =
        src == nullptr ? -1 : zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_GUESS);
    // Deflate's middle level: the best one takes three times as long for a
    // few per cent of a backup's size.
    if (index < 0 || zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                                              kLevel) != 0) {
      error = e.name + ": " + errorOf(za);
      // A successful zip_file_add hands the source to the archive, and zip_discard then frees it.
      // Only a source that was not added is still ours to free; freeing it in the other case would
      // free it twice.
      if (src && index < 0) zip_source_free(src);
      zip_discard(za);
      return ArchiveStatus::Failed;
    }
  }
  ProgressState state{&progress};
  // 0.005 asks for a call at about each half per cent of the work, so some 200 calls for a whole
  // archive.
  zip_register_progress_callback_with_state(za, 0.005, onProgress, nullptr, &state);
  zip_register_cancel_callback_with_state(za, onCancel, nullptr, &state);
  if (zip_close(za) != 0) {
    // A failed zip_close leaves the handle open, so the reason is read first and the handle then
    // discarded.
    error = errorOf(za);
    zip_discard(za);
    return state.cancelled ? ArchiveStatus::Cancelled : ArchiveStatus::Failed;
  }
  // The last progress call can ask to stop when libzip no longer looks at the flag. The caller
  // then gets Cancelled although the target has been written.
  return state.cancelled ? ArchiveStatus::Cancelled : ArchiveStatus::Ok;
}

ArchiveStatus checkArchive(const std::filesystem::path& archive,
                           const std::vector<ArchiveEntry>& entries,
                           const ArchiveProgress& progress, std::string& error) {
  int code = 0;
  std::unique_ptr<zip_t, ZipCloser> za(
      zip_open(archive.string().c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
  if (!za) {
    error = openError(code);
    return ArchiveStatus::Failed;
  }
  // Equal counts rule out extra entries; the loop then compares the names position by position.
  if (zip_get_num_entries(za.get(), 0) != static_cast<zip_int64_t>(entries.size())) {
    error = "entries";
    return ArchiveStatus::Failed;
  }
  std::array<char, kChunk> buf;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const ArchiveEntry& e = entries[i];
    // Reports the entries finished before this one: with four entries the calls give 0, 0.25, 0.5
    // and 0.75, and the 1.0 follows after the loop.
    if (!progress(static_cast<double>(i) / static_cast<double>(entries.size())))
      return ArchiveStatus::Cancelled;
    zip_stat_t st;
    if (zip_stat_index(za.get(), i, 0, &st) != 0 || e.name != st.name) {
      error = e.name;
      return ArchiveStatus::Failed;
    }
    std::uint32_t sourceCrc = 0;
    std::uint64_t sourceLength = 0;
    if (!fileCrc(e.source, sourceCrc, sourceLength)) {
      error = e.name;
      return ArchiveStatus::Failed;
    }
    std::unique_ptr<zip_file_t, FileCloser> f(zip_fopen_index(za.get(), i, 0));
    if (!f) {
      error = e.name + ": " + errorOf(za.get());
      return ArchiveStatus::Failed;
    }
    uLong crc = crc32(0, nullptr, 0);
    std::uint64_t length = 0;
    for (;;) {
      // libzip checks the recorded CRC itself at the end of the data.
      const zip_int64_t n = zip_fread(f.get(), buf.data(), buf.size());
      if (n < 0) {
        error = e.name + ": " + zip_error_strerror(zip_file_get_error(f.get()));
        return ArchiveStatus::Failed;
      }
      if (n == 0) break;
      crc = crc32(crc, reinterpret_cast<const Bytef*>(buf.data()), static_cast<uInt>(n));
      length += static_cast<std::uint64_t>(n);
    }
    // The inflated data is held against both the archive's directory and the file on disk, so a
    // source changed since packing fails here even when the archive itself is sound.
    if (static_cast<std::uint32_t>(crc) != st.crc || crc != sourceCrc || length != st.size ||
        length != sourceLength) {
      error = e.name + ": CRC";
      return ArchiveStatus::Failed;
    }
  }
  return progress(1.0) ? ArchiveStatus::Ok : ArchiveStatus::Cancelled;
}

}  // namespace launcher
