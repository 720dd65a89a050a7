// The lines of an import file read in blocks: lines across a block's end,
// longer than a block, cut at CR, with or without a final LF, compared with
// the file split whole.
#include <gtest/gtest.h>

#include <QBuffer>
#include <string>
#include <string_view>
#include <vector>

#include "TextLines.h"

namespace {

// The columns of every line of the whole text, split at once.
std::vector<std::vector<std::string>> splitWhole(std::string_view text) {
  std::vector<std::vector<std::string>> out;
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
    line = line.substr(0, line.find('\r'));
    std::vector<std::string> columns;
    for (std::size_t tab; (tab = line.find('\t')) != std::string_view::npos;) {
      columns.emplace_back(line.substr(0, tab));
      line.remove_prefix(tab + 1);
    }
    columns.emplace_back(line);
    out.push_back(columns);
  }
  return out;
}

std::vector<std::vector<std::string>> readLines(const std::string& text) {
  QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  dbscope::TextLines lines(buffer);
  std::vector<std::vector<std::string>> out;
  for (std::vector<std::string_view> columns; lines.Next(columns);)
    out.emplace_back(columns.begin(), columns.end());
  return out;
}

TEST(TextLines, ReadInBlocksAsTheWholeFileSplits) {
  // Lines of every length up to 3,000 bytes fill several blocks, so their
  // ends fall everywhere; one line of 2.5 MB is longer than a block.
  std::string many;
  for (int i = 0; many.size() < (3u << 20); ++i) {
    many += std::to_string(i) + '\t' + std::string(static_cast<std::size_t>(i * 37 % 3000), 'a');
    many += i % 5 == 0 ? "\tcut\rafter CR\r\n" : i % 7 == 0 ? "\t\n" : "\r\n";
  }
  const std::string huge = "\t" + std::string(5u << 19, 'h') + "\tend\r\n";
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"empty file", ""},
      {"one LF", "\n"},
      {"no final LF", "a\tb\r\nc\td"},
      {"empty columns", "\t\t\n\r\n"},
      {"many lines across blocks", many},
      {"a line longer than a block", many.substr(0, 1500000) + huge + "\ttail"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(readLines(c.text) == splitWhole(c.text));
  }
}

}  // namespace
