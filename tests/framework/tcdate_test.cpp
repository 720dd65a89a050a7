// The date holder's text forms, with texts that are no dates.
#include <gtest/gtest.h>

#include "framework/TCdate.h"

using framework::TCdate;

TEST(TCdate, StoredFormsGiveTheDateOrAnError) {
  struct Case {
    const char* text;
    const char* roc;  // "" when no date
    bool error;
  };
  // The ROC year is the Gregorian year less 1911, padded to three digits: 2024 gives 113 and 2008
  // gives 097. Blanks inside a date count as zeros, so "2024 1 5" is 5 January. Eight blanks are
  // an error, while an empty text is simply no date.
  for (const Case& c : {Case{"20240229", "113/02/29", false}, Case{"20230229", "", true},
                        Case{"20080105", "097/01/05", false}, Case{"2024 1 5", "113/01/05", false},
                        Case{"        ", "", true}, Case{"", "", false}, Case{"2024AB05", "", true},
                        Case{"202401", "", true}}) {
    TCdate d;
    d.SetDateStr(QString::fromLatin1(c.text));
    EXPECT_EQ(d.GetRocSlashStr(), QString::fromLatin1(c.roc)) << c.text;
    EXPECT_EQ(d.Error(), c.error) << c.text;
  }
}

TEST(TCdate, RocFormRoundTrips) {
  TCdate d;
  d.SetRocStr(QStringLiteral("1130105"));
  EXPECT_FALSE(d.Error());
  EXPECT_EQ(d.GetValue(), QDate(2024, 1, 5));
  EXPECT_EQ(d.GetRocStr(), QStringLiteral("1130105"));
  EXPECT_EQ(d.GetDateStr(), QStringLiteral("20240105"));
  // 30 February is refused, and the date held from before is dropped rather than kept.
  d.SetRocStr(QStringLiteral("1130230"));
  EXPECT_TRUE(d.Error());
  EXPECT_TRUE(d.GetDateStr().isEmpty());
}

TEST(TCdate, NewHolderAndSetValue) {
  TCdate d;
  EXPECT_TRUE(d.GetDateStr().isEmpty());
  // Puts the holder into the error state first, to show that SetValue clears it.
  d.SetDateStr(QStringLiteral("x"));
  d.SetValue(QDate(2026, 12, 17));
  EXPECT_FALSE(d.Error());
  EXPECT_EQ(d.GetDateStr(), QStringLiteral("20261217"));
}
