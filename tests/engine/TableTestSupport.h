#pragma once
// Small helpers shared by the table tests: files as bytes, an engine whose
// errors are collected, and the AUT_MAST layout of the system.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "xbase/Engine.h"
#include "xbase/FieldInfo.h"

inline std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline unsigned byteAt(const std::string& s, std::size_t i) {
  return static_cast<unsigned char>(s.at(i));
}

inline unsigned u16At(const std::string& s, std::size_t i) {
  return byteAt(s, i) | byteAt(s, i + 1) << 8;
}

inline unsigned u32At(const std::string& s, std::size_t i) {
  return u16At(s, i) | u16At(s, i + 2) << 16;
}

// An engine that records every error it reports.
struct RecordingEngine : xb::Engine {
  RecordingEngine() {
    onError = [this](int code, const std::string& text) { errors.push_back({code, text}); };
  }
  struct Error {
    int code;
    std::string text;
  };
  std::vector<Error> errors;
};

inline std::vector<xb::FieldSpec> autMastFields() {
  return {{"AUT_NO", 'C', 3}, {"AUT_DAY", 'C', 8}, {"SEQ_NO", 'N', 5}};
}
