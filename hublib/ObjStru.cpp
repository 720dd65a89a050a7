/*
 * Remembers which tables are open, with their tags and positions, lets the caller work with
 * further tables, and then puts the earlier state back. saveData comes first and keeps pointers to
 * the caller's table and tag slots; openNew and closeNew change those slots, and restoreData
 * closes what was added and resets the rest. The engine object and both slots must outlive this
 * object, because the destructor also restores through them.
 */
#include "hublib/ObjStru.h"

#include <strings.h>

#include <cstring>
#include <filesystem>

#include "hublib/Globals.h"
#include "hublib/TableOpen.h"
#include "hublib/TableSelect.h"

namespace hub {

namespace {

std::string tagName(TAG4* tag) {
  return tag ? t4alias(tag) : "";
}

// The tag of that name, without an engine error when it is gone.
TAG4* tagNamed(DATA4* d, const std::string& name) {
  if (name.empty()) return nullptr;
  // The engine's setting is switched off for this one lookup and put back afterwards, so other
  // lookups report as before.
  const int errTagName = d->codeBase->errTagName;
  d->codeBase->errTagName = 0;
  TAG4* tag = d4tag(d, name.c_str());
  d->codeBase->errTagName = errTagName;
  return tag;
}

// A table without its index file simply has no tags: trying to open the
// missing file would leave an engine error pending.
bool hasProductionIndexFile(DATA4* d) {
  const std::filesystem::path table(d4fileName(d));
  const std::string wanted = table.stem().string() + "." + code4indexExtension(d->codeBase);
  // A bare file name has no parent path, so the working folder is searched.
  const std::filesystem::path folder = table.has_parent_path() ? table.parent_path() : ".";
  std::error_code ec;
  // Errors go into ec instead of being thrown; a folder that cannot be read counts as having no
  // index file.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    // Compared without regard to case, because the file on disk may be written in either case.
    if (strcasecmp(it->path().filename().c_str(), wanted.c_str()) == 0) return true;
  }
  return false;
}

}  // namespace

ObjStru::~ObjStru() {
  // A completed restore clears the save flag, so freeOrder then has nothing left to close.
  restoreData(1);
  freeOrder();
}

void ObjStru::saveData(Code4* cb, DATA4** dataSlot, TAG4** tagSlot) {
  if (!cb || !dataSlot || !tagSlot) return;
  cb_ = cb;
  dataSlot_ = dataSlot;
  tagSlot_ = tagSlot;
  savedData_ = *dataSlot;
  savedDataAlias_ = savedData_ ? d4alias(savedData_) : "";
  savedTagName_ = tagName(*tagSlot);
  for (const auto& t : cb->dataList) {
    DATA4* d = t.get();
    // Tags are kept by name and looked up again later, as a tag pointer may not survive. The value
    // -2 marks a table that stood at its end, where no record number would bring it back.
    saved_.push_back({d, d4alias(d), tagName(d4tagSelected(d)), d4eof(d) ? -2 : d4recNo(d)});
  }
  hasSave_ = 1;
}

// Both pointer and alias must match, since a table opened later may lie at the address of a closed
// one.
bool ObjStru::isSaved(DATA4* d) const {
  for (const Saved& s : saved_)
    if (s.data == d && s.alias == d4alias(d)) return true;
  return false;
}

DATA4* ObjStru::stillOpen(DATA4* d, const std::string& alias) const {
  // The pointer is compared first, so d is read only once it is known to be in the open list.
  for (const auto& t : cb_->dataList)
    if (t.get() == d && alias == d4alias(d)) return d;
  return nullptr;
}

void ObjStru::resOrder() {
  if (hasSave_ != 1) {
    reportCheck("P0objstr", __LINE__, "has_save != 1");
    return;
  }
  DATA4* current = *dataSlot_;
  for (const Saved& s : saved_) {
    // Only the table now in the slot gets its saved tag back. One saved without a tag keeps its
    // current selection.
    if (s.data == current && !s.tagName.empty() && stillOpen(current, s.alias)) {
      d4tagSelect(current, tagNamed(current, s.tagName));
      return;
    }
  }
}

void ObjStru::openNew(const char* alias) {
  if (!cb_) return;
  for (const auto& t : cb_->dataList) {
    // A table that is already open is selected and not opened a second time.
    if (std::strcmp(d4alias(t.get()), alias) == 0) {
      select1(cb_, *dataSlot_, *tagSlot_, alias, "P0objstr", __LINE__);
      return;
    }
  }
  if (net_use1(cb_, *dataSlot_, *tagSlot_, alias, "P0objstr", __LINE__) != 0) {
    *dataSlot_ = nullptr;
    *tagSlot_ = nullptr;
    return;
  }
  // The index is opened only when none is attached and its file exists.
  if (!d4index(*dataSlot_, nullptr) && hasProductionIndexFile(*dataSlot_))
    i4open(*dataSlot_, nullptr);
  select1(cb_, *dataSlot_, *tagSlot_, alias, "P0objstr", __LINE__);
  if (*dataSlot_) *tagSlot_ = order1(*dataSlot_, alias);
}

void ObjStru::closeNew(const char* alias) {
  if (!cb_) return;
  auto& tables = cb_->dataList;
  // Goes from the end, so a table that leaves the list does not shift those still to be visited.
  // With an alias, only the last matching table that was not saved is closed.
  for (std::size_t i = tables.size(); i-- > 0;) {
    DATA4* d = tables[i].get();
    if (isSaved(d)) continue;
    if (!alias) {
      d4close(d);
    } else if (std::strcmp(d4alias(d), alias) == 0) {
      d4close(d);
      break;
    }
  }
  putSlotsBack();
}

void ObjStru::putSlotsBack() {
  // When the saved table has been closed meanwhile, both slots become null instead of pointing at
  // a freed table.
  DATA4* d = savedData_ ? stillOpen(savedData_, savedDataAlias_) : nullptr;
  *dataSlot_ = d;
  *tagSlot_ = d ? tagNamed(d, savedTagName_) : nullptr;
}

void ObjStru::restoreData(int reposition) {
  if (hasSave_ != 1) return;
  // Must run while saved_ is still filled: with an empty list every open table would count as new
  // and be closed.
  closeNew(nullptr);
  for (auto s = saved_.rbegin(); s != saved_.rend(); ++s) {
    DATA4* d = stillOpen(s->data, s->alias);
    if (!d) continue;
    if (!s->tagName.empty()) d4tagSelect(d, tagNamed(d, s->tagName));
    if (reposition) {
      long position = s->position;
      // The table may have shrunk since the save. A position of 50 in a table of 40 records
      // becomes 0, and the table stays where it is.
      if (position > d4recCount(d)) position = 0;
      if (position > 0)
        d4go(d, position);
      else if (position == -2)
        d4goEof(d);
    }
  }
  saved_.clear();
  putSlotsBack();
  hasSave_ = 0;
}

void ObjStru::freeOrder() {
  if (hasSave_) {
    // Closes the added tables like a restore, but leaves tags and positions of the saved ones as
    // they are now.
    closeNew(nullptr);
    saved_.clear();
  }
  hasSave_ = 0;
}

void ObjStru::selectCur() {
  if (dataSlot_ && *dataSlot_) d4tagSelect(*dataSlot_, *tagSlot_);
}

}  // namespace hub
