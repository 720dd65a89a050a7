#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "xbase/Expression.h"
#include "xbase/IndexTagParams.h"
#include "xbase/IndexTree.h"
#include "xbase/RecordSource.h"
#include "xbase/TagDescription.h"

namespace xb {

class IndexFile;

// A tag of an open index file, tied to its table: the key expression and FOR
// filter compiled against the table's fields, and the conversion of records
// and seek values to key bytes.
class IndexTag {
 public:
  IndexTag(IndexFile& file, IndexTree& tree, std::string name);
  ~IndexTag();

  // Compiles the expressions of the tag header against the table and sets
  // the key kind of the tree. 0, or the parse error code with its text.
  int compile(const RecordSource& schema, CodePageId cp, std::string_view alias,
              std::string& error);

  const std::string& name() const { return name_; }
  IndexFile& file() const { return file_; }
  IndexTree& tree() const { return tree_; }
  const std::string& expression() const { return expression_; }
  const std::string& filter() const { return filter_; }
  bool unique() const { return unique_; }
  bool descending() const { return descending_; }
  KeyKind kind() const { return kind_; }
  int keyLength() const { return keyLength_; }
  // The key expression's type letter: C, N, D, L or T (W keys are C).
  char keyType() const { return key_ ? key_->type() : 'C'; }
  TagDescription description() const;
  // What the file layer needs to lay the tag out again.
  IndexTagParams params() const {
    return {name_, keyLength_, kind_, unique_, descending_, expression_, filter_};
  }

  // The key of a record; false when the FOR filter leaves the record out.
  bool keyOf(const RecordSource& record, std::string& key) const;
  // True when the two images of a record agree on every byte the key and
  // the filter read: both then give the same answers.
  bool readsSame(std::string_view before, std::string_view after) const;
  // The key whatever the filter says (where such a record would sit).
  void keyIgnoringFilter(const RecordSource& record, std::string& key) const;

  // Seek values as key bytes; a shorter result is a partial key.
  std::string seekKeyFromText(std::string_view text, CodePageId cp) const;
  std::string seekKeyFromBytes(std::string_view bytes) const;
  std::string seekKeyFromNumber(double value) const;

  // Key kind and length for a compiled key expression; 0 on success, else
  // e4tagInfo with the text (a character key longer than 240 bytes).
  static int keyShape(const Expression& key, KeyKind& kind, int& length, std::string& error);

 private:
  std::string keyFromValue(const Value& value) const;
  void findBytesRead(const RecordSource& schema);
  void findKeySpans(const RecordSource& schema);
  bool copyKey(std::string_view image, std::string& key) const;

  IndexFile& file_;
  IndexTree& tree_;
  std::string name_;
  std::string expression_;
  std::string filter_;
  bool unique_ = false;
  bool descending_ = false;
  KeyKind kind_ = KeyKind::Character;
  int keyLength_ = 0;
  std::unique_ptr<Expression> key_;
  std::unique_ptr<Expression> for_;
  // Record bytes (offset, length) the key and filter read; none known when
  // they depend on the clock or on what lies outside the record.
  std::vector<std::pair<int, int>> bytesRead_;
  bool bytesKnown_ = false;
  // Record bytes (offset, length) a key is copied from when its expression
  // is character fields joined, and where the last of them ends; none when
  // the key must be evaluated.
  std::vector<std::pair<int, int>> keySpans_;
  std::size_t keySpansEnd_ = 0;
};

}  // namespace xb
