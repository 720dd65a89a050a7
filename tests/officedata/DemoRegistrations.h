#pragma once
// Registrations made up for the demo data and the large-table measurements:
// registration i (from 1) is the n-th of its day (1000 a day, from
// 2025-01-01, every month taken as 28 days), of household i modulo the
// households, for one of two rituals, with the household's representative
// as its one person; the counters "REG" stand where the days end.
#include <algorithm>
#include <string>
#include <vector>

#include "DemoHouseholds.h"

namespace systables {

constexpr int kDemoRegistrationsPerDay = 1000;

// The day of registration i as "YYYYMMDD".
inline std::string DemoRegistrationDay(int i) {
  const int day = (i - 1) / kDemoRegistrationsPerDay;
  return std::to_string(2025 + day / (12 * 28)) + DemoNumber(1 + day / 28 % 12, 2) +
         DemoNumber(1 + day % 28, 2);
}

// Its number: the ROC day and the number within the day.
inline std::string DemoRegistrationNumber(int i) {
  const std::string day = DemoRegistrationDay(i);
  return DemoNumber(std::stoi(day.substr(0, 4)) - 1911, 3) + day.substr(4) +
         DemoNumber((i - 1) % kDemoRegistrationsPerDay + 1, 4);
}

inline Row DemoRegistration(int i, int households) {
  return {{{"REG_NO", DemoRegistrationNumber(i)},
           {"REG_DAY", DemoRegistrationDay(i)},
           {"FLO_NO", DemoNumber((i - 1) % households + 1)},
           {"SES_NO", i % 2 ? "0001" : "0002"},
           {"REG_FEE", std::to_string(100 * (1 + i % 20))},
           {"EMP_NO", "001"}}};
}

inline Row DemoRegistrationPerson(int i, int households) {
  return {{{"REG_NO", DemoRegistrationNumber(i)},
           {"SEQ_NO", "01"},
           {"MEB_NA", DemoName((i - 1) % households + 1)}}};
}

// The counters of the days of registrations 1..n.
inline std::vector<Row> DemoRegistrationCounters(int n) {
  std::vector<Row> rows;
  for (int first = 1; first <= n; first += kDemoRegistrationsPerDay) {
    const int last = std::min(n, first + kDemoRegistrationsPerDay - 1);
    rows.push_back({{{"AUT_NO", "REG"},
                     {"AUT_DAY", DemoRegistrationDay(first)},
                     {"SEQ_NO", std::to_string(last - first + 1)}}});
  }
  return rows;
}

// The rows of a data folder of households and their registrations.
struct DemoRegistrationRows {
  std::vector<Row> households, members, registrations, persons, counters;
};

inline DemoRegistrationRows MakeDemoRegistrationRows(int households, int registrations) {
  DemoRegistrationRows rows;
  for (int i = 1; i <= households; ++i) {
    rows.households.push_back(DemoHousehold(i));
    for (Row& m : DemoMembers(i)) rows.members.push_back(std::move(m));
  }
  for (int i = 1; i <= registrations; ++i) {
    rows.registrations.push_back(DemoRegistration(i, households));
    rows.persons.push_back(DemoRegistrationPerson(i, households));
  }
  rows.counters = DemoRegistrationCounters(registrations);
  return rows;
}

// Makes the tables the registration window opens in the folder, with the rows.
inline void WriteDemoRegistrationFolder(const std::string& dir, const DemoRegistrationRows& rows) {
  for (const char* t : {"SYS_MAST", "AUT_MAST", "SES_MAST", "EMP_MAST", "FLO_MAST", "MEB_MAST",
                        "REG_MAST", "RE1_MAST"})
    CreateSystemTable(dir, t);
  AppendRows(dir, "SYS_MAST", {{{{"SEQ_NO", "001"}}}});
  AppendRows(dir, "FLO_MAST", rows.households);
  AppendRows(dir, "MEB_MAST", rows.members);
  AppendRows(dir, "REG_MAST", rows.registrations);
  AppendRows(dir, "RE1_MAST", rows.persons);
  AppendRows(dir, "AUT_MAST", rows.counters);
}

}  // namespace systables
