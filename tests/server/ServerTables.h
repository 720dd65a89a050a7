#pragma once
// Tables for the server tests, made with the local engine: PEOPLE with a
// text, number, date, logical and memo field, and a production index with
// an ordinary, a descending and a filtered tag.
#include <string>

#include "compat/Code4.h"
#include "compat/Data4.h"
#include "compat/Field4.h"
#include "compat/Index4.h"

namespace srvtest {

inline const FIELD4INFO kPeopleFields[] = {
    {const_cast<char*>("NAME"), 'C', 10, 0, 0}, {const_cast<char*>("AGE"), 'N', 5, 0, 0},
    {const_cast<char*>("BORN"), 'D', 8, 0, 0},  {const_cast<char*>("LIVE"), 'L', 1, 0, 0},
    {const_cast<char*>("NOTE"), 'M', 10, 0, 0}, {nullptr, 0, 0, 0, 0}};
inline const TAG4INFO kPeopleTags[] = {{const_cast<char*>("NAME"), "NAME", nullptr, 0, 0},
                                       {const_cast<char*>("AGE"), "AGE", nullptr, 0, r4descending},
                                       {const_cast<char*>("KEPT"), "NAME", ".NOT. DELETED()", 0, 0},
                                       {nullptr, nullptr, nullptr, 0, 0}};

inline std::string nameOf(int i) {
  char text[16];
  std::snprintf(text, sizeof text, "N%04d", i);
  return text;
}

// PEOPLE (or another name) with `count` records in the folder; every
// seventh has a memo.
inline void makePeople(const std::string& folder, int count, const std::string& name = "PEOPLE") {
  Code4 cb;
  cb.safety = 0;
  DATA4* d = d4create(&cb, (folder + "/" + name).c_str(), kPeopleFields, kPeopleTags);
  d4lockAll(d);
  for (int i = 1; i <= count; ++i) {
    d4appendStart(d, 0);
    f4assign(d4field(d, "NAME"), nameOf((i * 37) % 1000).c_str());
    f4assignLong(d4field(d, "AGE"), i % 90);
    f4assign(d4field(d, "BORN"), ("19" + std::to_string(50 + i % 40) + "0101").c_str());
    f4assign(d4field(d, "LIVE"), i % 2 ? "T" : "F");
    if (i % 7 == 0) f4memoAssign(d4field(d, "NOTE"), ("note of " + nameOf(i)).c_str());
    d4append(d);
  }
  d4close(d);
}

}  // namespace srvtest
