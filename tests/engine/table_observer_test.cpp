// Observers (the indexes) hear about every record that reaches the file,
// with the old and new images, while the table still holds its lock.
#include <gtest/gtest.h>

#include "TableTestSupport.h"
#include "TempDir.h"
#include "xbase/Codes.h"
#include "xbase/RecordView.h"
#include "xbase/Table.h"

namespace {

using xb::Table;

// A watcher attached to one table turns each notification into an event holding the record number,
// the name before and after, the delete mark and the result of a lock tried through a second table
// object on the same file. The test runs appends, a change, a delete and a recall, and compares
// the events in order. It then makes the watcher refuse a write, and checks the rebuild, removal
// and closing notices.
struct Event {
  std::uint32_t recno;
  std::string oldName;  // "-" for an append
  std::string newName;
  bool deleted;
  int othersLock;  // what another table object got when it tried the lock
};

class Watcher : public xb::RecordObserver {
 public:
  explicit Watcher(Table*& other) : other_(other) {}
  int recordWritten(Table& t, std::uint32_t recno, std::string_view oldImage,
                    std::string_view newImage) override {
    auto name = [&](std::string_view image) {
      return image.empty() ? std::string("-") : xb::RecordView(t, image, recno).fieldValue(0).text;
    };
    // An empty old image means an append, which is probed with the append lock; otherwise the
    // record's own lock is tried.
    int lock = oldImage.empty() ? other_->lockAppend() : other_->lockRecord(recno);
    // A lock that was granted is given back, so the probe does not block later writes.
    if (lock == 0) other_->unlock();
    events.push_back({recno, name(oldImage), name(newImage),
                      xb::RecordView(t, newImage, recno).deleted(), lock});
    return answer;
  }
  void tableRebuilt(Table&) override { ++rebuilt; }
  void tableClosing(Table&) override { ++closing; }

  std::vector<Event> events;
  int answer = 0;
  int rebuilt = 0;
  int closing = 0;

 private:
  // This refers to the test's own pointer variable. The table behind it must be open whenever a
  // record is written, so the test removes the watcher before it appends again with that table
  // closed.
  Table*& other_;
};

TEST(TableObserver, HearsAppendsWritesDeletesAndRebuilds) {
  TempDir dir;
  RecordingEngine engine;
  engine.settings.lockAttempts = 1;
  Table* t = Table::create(engine, dir.file("OBS.DBF"), {{"NAME", 'C', 3}});
  ASSERT_NE(t, nullptr);
  Table* other = Table::open(engine, t->path());
  Watcher w(other);
  t->addObserver(&w);

  t->appendStart();
  t->field(0).assign("AAA");
  ASSERT_EQ(t->append(), 0);
  t->appendStart();
  t->field(0).assign("BBB");
  ASSERT_EQ(t->append(), 0);
  ASSERT_EQ(t->go(1), 0);
  t->field(0).assign("XXX");
  ASSERT_EQ(t->go(2), 0);  // moving off writes
  ASSERT_EQ(t->deleteRecord(), 0);
  ASSERT_EQ(t->write(), 0);
  ASSERT_EQ(t->recall(), 0);
  // The recall is still in the buffer, and flush writes it as the fifth event.
  ASSERT_EQ(t->flush(), 0);

  ASSERT_EQ(w.events.size(), 5u);
  const Event expected[] = {
      {1, "-", "AAA", false, xb::r4locked},   {2, "-", "BBB", false, xb::r4locked},
      {1, "AAA", "XXX", false, xb::r4locked}, {2, "BBB", "BBB", true, xb::r4locked},
      {2, "BBB", "BBB", false, xb::r4locked},
  };
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(w.events[i].recno, expected[i].recno);
    EXPECT_EQ(w.events[i].oldName, expected[i].oldName);
    EXPECT_EQ(w.events[i].newName, expected[i].newName);
    EXPECT_EQ(w.events[i].deleted, expected[i].deleted);
    EXPECT_EQ(w.events[i].othersLock, expected[i].othersLock);
  }

  // A refusal of the observer becomes the operation's result.
  w.answer = xb::e4unique;
  ASSERT_EQ(t->go(1), 0);
  t->field(0).assign("YYY");
  EXPECT_EQ(t->write(), xb::e4unique);

  w.answer = 0;
  other->close();  // pack needs the table to itself
  ASSERT_EQ(t->pack(), 0);
  EXPECT_EQ(w.rebuilt, 1);
  t->removeObserver(&w);
  t->appendBlank();
  // Five events came from the first part and the sixth from the refused write; neither pack nor
  // the last append adds one.
  EXPECT_EQ(w.events.size(), 6u) << "no calls after removal";
  t->addObserver(&w);
  t->close();
  EXPECT_EQ(w.closing, 1);
}

}  // namespace
