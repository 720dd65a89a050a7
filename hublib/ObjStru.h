#pragma once
#include <string>
#include <vector>

#include "compat/Data4.h"

namespace hub {

// Saves which tag each open table of an engine object has selected and on
// which record it stands, lets the caller open further tables, and later
// closes those and puts the saved ones back. A saver that goes out of scope
// puts the engine object back as it found it.
class ObjStru {
 public:
  ObjStru() = default;
  ~ObjStru();
  ObjStru(const ObjStru&) = delete;
  ObjStru& operator=(const ObjStru&) = delete;

  // dataSlot and tagSlot are the caller's current table and tag.
  void saveData(Code4* cb, DATA4** dataSlot, TAG4** tagSlot);
  // Selects again the saved tag of the caller's current table.
  void resOrder();
  // Selects the open table of that alias, or opens it with its index and
  // selects the tag named like it; the slots receive table and tag (null
  // slots when it cannot be opened).
  void openNew(const char* alias);
  // Closes the tables opened since the save (all of them, or the last one of
  // that alias), then puts the saved table and tag back into the slots.
  void closeNew(const char* alias);
  // closeNew(null); then the saved tags again and, with reposition, the saved
  // records (a record beyond the table's end leaves the table where it is).
  void restoreData(int reposition);
  // closeNew(null) and forget the save.
  void freeOrder();
  // Selects the caller's current tag on the caller's current table.
  void selectCur();

 private:
  struct Saved {
    DATA4* data;
    std::string alias;
    std::string tagName;  // empty: natural order
    long position;        // record number, -2 at end of file
  };
  bool isSaved(DATA4* d) const;
  // The open table that a saved one is now (it may have been closed).
  DATA4* stillOpen(DATA4* d, const std::string& alias) const;
  void putSlotsBack();

  Code4* cb_ = nullptr;
  DATA4** dataSlot_ = nullptr;
  TAG4** tagSlot_ = nullptr;
  DATA4* savedData_ = nullptr;
  std::string savedDataAlias_;
  std::string savedTagName_;
  int hasSave_ = 0;
  std::vector<Saved> saved_;
};

}  // namespace hub
