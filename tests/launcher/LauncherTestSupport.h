#pragma once
// Shared pieces of the launcher's data-file tests: a data directory with an
// engine object, a progress that records what a job shows, and table
// helpers.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "HubTestSupport.h"
#include "compat/Data4.h"
#include "hublib/EngineSetup.h"
#include "launcher/tables/Progress.h"
#include "launcher/tables/TableCheck.h"
#include "launcher/tables/TableDefinition.h"

namespace launchertest {

class RecordingProgress : public launcher::Progress {
 public:
  void setText(const std::string& utf8) override { texts.push_back(utf8); }
  void setRange(int l, int u) override {
    lower = l;
    upper = u;
  }
  void setStep(int s) override { step = s; }
  int setPos(int p) override {
    const int previous = pos;
    pos = p;
    return previous;
  }
  int stepIt() override {
    ++steps;
    const int previous = pos;
    pos += step;
    return previous;
  }
  int takeCancel() override {
    ++polls;
    return cancelAtPoll > 0 && polls == cancelAtPoll ? 1 : 0;
  }
  bool showed(const std::string& needle) const {
    for (const auto& t : texts)
      if (t.find(needle) != std::string::npos) return true;
    return false;
  }

  std::vector<std::string> texts;
  int lower = 0, upper = 0, step = 0, pos = 0, steps = 0, polls = 0;
  int cancelAtPoll = 0;  // the poll that answers "cancel"; 0 never
};

// A maker that hands out recording progresses and keeps them for the test.
struct ProgressLog {
  launcher::ProgressMaker maker() {
    return [this](int caption) -> std::unique_ptr<launcher::Progress> {
      captions.push_back(caption);
      auto p = std::make_unique<Forward>(*this);
      return p;
    };
  }
  RecordingProgress progress;
  std::vector<int> captions;

 private:
  // Every window of the run reports into the one record.
  struct Forward : launcher::Progress {
    explicit Forward(ProgressLog& l) : log(l) {}
    void setText(const std::string& t) override { log.progress.setText(t); }
    void setRange(int l, int u) override { log.progress.setRange(l, u); }
    void setStep(int s) override { log.progress.setStep(s); }
    int setPos(int p) override { return log.progress.setPos(p); }
    int stepIt() override { return log.progress.stepIt(); }
    int takeCancel() override { return log.progress.takeCancel(); }
    ProgressLog& log;
  };
};

// UTF-8 and UTF-16 of the Basic Multilingual Plane, without a code page
// between them, so that characters Big5 lacks survive.
inline std::u16string wideOf(const std::string& utf8) {
  std::u16string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : 3;
    char32_t v = n == 1 ? c : n == 2 ? (c & 0x1F) : (c & 0x0F);
    for (int k = 1; k < n; ++k) v = (v << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out.push_back(static_cast<char16_t>(v));
    i += static_cast<std::size_t>(n);
  }
  return out;
}
inline std::string utf8Of(const std::u16string& wide) {
  std::string out;
  for (char16_t v : wide) {
    if (v < 0x80) {
      out.push_back(static_cast<char>(v));
    } else if (v < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (v >> 6)));
      out.push_back(static_cast<char>(0x80 | (v & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (v >> 12)));
      out.push_back(static_cast<char>(0x80 | ((v >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (v & 0x3F)));
    }
  }
  return out;
}

inline std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Field {
  const char* name;
  char type;
  int width;
};

// A row: field name to value (C, N and M as text; W as UTF-8). A row marked
// deleted is appended and then deleted.
struct Row {
  std::map<std::string, std::string> values;
  bool deleted = false;
};

// A data directory with an engine object in the library's fixed settings.
class DataDirTest : public testing::Test {
 protected:
  DataDirTest() { hub::d0init(cb); }
  ~DataDirTest() override { code4initUndo(&cb); }

  std::filesystem::path data() const { return dir.path(); }

  // Creates a table (no index) of those fields with the rows.
  void makeTable(const std::string& file, const std::vector<Field>& fields,
                 const std::vector<Row>& rows) {
    std::vector<FIELD4INFO> info;
    for (const auto& f : fields)
      info.push_back({const_cast<char*>(f.name), static_cast<short>(f.type),
                      static_cast<unsigned short>(f.width), 0, 0});
    info.push_back({nullptr, 0, 0, 0, 0});
    DATA4* d = d4create(&cb, (data() / file).string().c_str(), info.data(), nullptr);
    ASSERT_NE(d, nullptr) << file;
    for (const auto& row : rows) {
      ASSERT_EQ(d4appendStart(d, 0), 0);
      d4blank(d);
      for (const auto& [name, value] : row.values) {
        FIELD4* f = d4field(d, name.c_str());
        ASSERT_NE(f, nullptr) << name;
        if (f4type(f) == 'W')
          ASSERT_EQ(f4assignUnicode(f, wideOf(value).c_str()), 0);
        else if (f4type(f) == 'M')
          ASSERT_EQ(f4memoAssign(f, hubtest::cp(value).c_str()), 0);
        else
          ASSERT_EQ(f4assign(f, hubtest::cp(value).c_str()), 0);
      }
      if (row.deleted) d4delete(d);
      ASSERT_EQ(d4append(d), 0);
    }
    ASSERT_EQ(d4close(d), 0);
  }

  // Gives an existing table its production index through its table routine.
  void indexTable(const std::string& name) {
    launcher::CodGeni maker;
    maker.setCode(&cb);
    maker.setDirectory(data());
    ASSERT_EQ(launcher::routineFor(name)(0, &maker), 0) << name;
  }

  // Every record in physical order: trimmed values by field name (W as
  // UTF-8) and the deletion mark.
  std::vector<Row> readRows(const std::string& file) {
    std::vector<Row> rows;
    DATA4* d = d4open(&cb, (data() / file).string().c_str());
    EXPECT_NE(d, nullptr) << file << " " << static_cast<int>(cb.errorCode);
    if (d == nullptr) return rows;
    for (long r = 1; r <= d4recCount(d); ++r) {
      EXPECT_EQ(d4go(d, r), 0);
      Row row;
      row.deleted = d4deleted(d) != 0;
      for (int j = 1; j <= d4numFields(d); ++j) {
        FIELD4* f = d4fieldJ(d, j);
        std::string v;
        if (f4type(f) == 'W') {
          std::u16string w = f4strUnicode(f);
          while (!w.empty() && (w.back() == u' ' || w.back() == 0)) w.pop_back();
          v = utf8Of(w);
        } else if (f4type(f) == 'M') {
          v = hubtest::utf8(f4memoStr(f));
        } else {
          v = hubtest::utf8(f4str(f));
          while (!v.empty() && v.back() == ' ') v.pop_back();
          while (!v.empty() && v.front() == ' ') v.erase(0, 1);
        }
        row.values[f4name(f)] = v;
      }
      rows.push_back(row);
    }
    d4close(d);
    return rows;
  }

  hubtest::TempDir dir;
  hubtest::FreshRun fresh;
  Code4 cb{0};
};

}  // namespace launchertest
