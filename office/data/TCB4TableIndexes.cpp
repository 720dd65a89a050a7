// The table component's tags: index definitions from the engine's tags, the
// choice of a tag by name or by key fields, and extra index files.
#include <QFileInfo>

#include "compat/Index4.h"
#include "compat/Index4Core.h"
#include "data/TCB4Database.h"
#include "data/TCB4Table.h"
#include "data/TagExpressionAnalysis.h"
#include "dataset/DatabaseError.h"
#include "dataset/SameName.h"
#include "dataset/ScopeExit.h"
#include "xbase/IndexFile.h"
#include "xbase/Table.h"

namespace data {

namespace {

// Finds open index files, turns their tags into index definitions and makes one tag the table's
// order. A tag name or field list goes through resolveIndex, which gives tag and file, then
// selectTag, which selects it in the engine, and readTagState, which derives the index fields and
// key parts that seeks and ranges rely on. Definitions are built on demand and kept while
// indexDefs_.updated is set. Selecting a tag drops the current range, so SetIndex puts a master's
// range back afterwards.
std::string utf8(const QString& s) {
  return s.toUtf8().toStdString();
}

// Read from the engine's table and not from field objects, so it also works when UpdateIndexDefs
// has opened the table just for itself.
std::vector<TagField> tagFieldsOf(DATA4* d) {
  std::vector<TagField> out;
  const xb::Table& t = *d->table;
  out.reserve(static_cast<std::size_t>(t.fieldCount()));
  for (int i = 0; i < t.fieldCount(); ++i) {
    const xb::FieldInfo& f = t.fieldInfo(i);
    out.push_back(TagField{f.name, f.type, f.width, f.decimals});
  }
  return out;
}

}  // namespace

// Compares the full path and the bare file name, each with and without the engine's extension.
// With the extension "cdx", "orders" finds "/data/orders.cdx", since "orders.cdx" equals the part
// after the last slash. The first match in the engine's list wins.
INDEX4* TCB4Table::findIndexFile(const QString& fileName) {
  if (handle_ == nullptr || fileName.isEmpty()) return nullptr;
  QString wanted = fileName;
  wanted.replace(u'\\', u'/');
  const QString withExt =
      wanted + u'.' + QString::fromLatin1(code4indexExtension(handle_->codeBase));
  for (auto& index : handle_->indexes) {
    const QString path = QString::fromUtf8(i4fileName(index.get()));
    const QStringView file = QStringView(path).mid(path.lastIndexOf(u'/') + 1);
    for (const QString& candidate : {std::cref(wanted), std::cref(withExt)}) {
      if (ds::sameName(path, candidate) || ds::sameName(file, candidate)) return index.get();
    }
  }
  return nullptr;
}

// An open file gives its own path. Otherwise a name with a slash is taken as it is, and a bare
// name goes into the database's index folder or, if that is empty, the table's folder: "extra"
// beside "/data/orders.dbf" becomes "/data/extra".
QString TCB4Table::IndexFileName(const QString& name) {
  if (INDEX4* index = findIndexFile(name)) return QString::fromUtf8(i4fileName(index));
  QString n = name;
  n.replace(u'\\', u'/');
  if (n.contains(u'/')) return n;
  QString folder = GetDatabase().IndexPath();
  folder.replace(u'\\', u'/');
  if (folder.isEmpty()) folder = QFileInfo(TableFileName()).path();
  if (!folder.endsWith(u'/')) folder += u'/';
  // An empty name is the production index: the table's base name.
  if (n.isEmpty())
    n = handle_ ? QString::fromUtf8(d4alias(handle_)) : QFileInfo(tableName_).completeBaseName();
  return folder + n;
}

void TCB4Table::OpenIndexFile(const QString& name) {
  // IndexFileName would read an empty name as the production index, so it is turned away first.
  if (name.isEmpty()) return;
  if (i4open(handle_, utf8(IndexFileName(name)).c_str()) == nullptr) RaisePendingError();
}

void TCB4Table::CloseIndexFile(const QString& name) {
  if (handle_ == nullptr) return;
  // If the current order comes from this file, it is given up before the file closes, because the
  // selected tag belongs to that file. Both names pass through IndexFileName, so a bare name and a
  // full path of one file compare equal.
  if (Active() && !indexName_.isEmpty()) {
    QString tag, file;
    resolveIndex(indexName_, byFields_, tag, file);
    if (IndexFileName(file).compare(IndexFileName(name), Qt::CaseInsensitive) == 0)
      SetIndexName(QString());
  }
  if (INDEX4* index = findIndexFile(IndexFileName(name))) Check(i4close(index));
}

// Visits the production index first and then the extra files in their order, until visit returns
// true. Of two tags with the same name, findTag therefore gives the production one. Files that are
// not open are skipped.
template <class Visit>
void TCB4Table::forEachIndexFile(Visit visit) {
  if (HasOption(toUseProductionIndex)) {
    const QString production = IndexFileName(QString());
    INDEX4* index = findIndexFile(production);
    // The file may be open from another folder, so the bare name is tried as well.
    if (index == nullptr) index = findIndexFile(QFileInfo(production).fileName());
    if (index && visit(index, QFileInfo(QString::fromUtf8(i4fileName(index))).fileName())) return;
  }
  for (int i = 0; i < indexFiles_.Count(); ++i) {
    INDEX4* index = findIndexFile(IndexFileName(indexFiles_[i]));
    if (index == nullptr) index = findIndexFile(QFileInfo(indexFiles_[i]).fileName());
    if (index && visit(index, indexFiles_[i])) return;
  }
}

void TCB4Table::UpdateIndexDefs() {
  if (indexDefs_.updated) return;
  // A closed table is opened for this work alone and closed again at the end.
  const bool opened = handle_ == nullptr;
  if (opened) {
    openEngineTable(true);
    for (int i = 0; i < indexFiles_.Count(); ++i) {
      try {
        OpenIndexFile(indexFiles_[i]);
      } catch (...) {
        // The scope guard below does not exist yet, so a failing index file has to close the table
        // here.
        DATA4* d = handle_;
        handle_ = nullptr;
        d4close(d);
        throw;
      }
    }
  }
  ds::ScopeExit closeAgain([&] {
    if (!opened) return;
    DATA4* d = handle_;
    handle_ = nullptr;
    d4close(d);
  });
  readFieldDefs();
  indexDefs_.Clear();
  const std::vector<TagField> fields = tagFieldsOf(handle_);
  const bool recognize = HasOption(toRecognizeTagExpressions);
  forEachIndexFile([&](INDEX4* index, const QString& source) {
    TAG4INFO* info = i4tagInfo(index);
    // The list ends at the entry without a name. It is allocated for the caller, which is why
    // u4free follows the loop.
    for (TAG4INFO* t = info; t && t->name; ++t) {
      const TagAnalysis a = AnalyseTagExpression(t->expression, fields, recognize);
      ds::IndexDef def;
      def.name = QString::fromUtf8(t->name);
      def.fields = a.fields;
      def.options = a.options;
      // Unique and descending are properties of the tag itself, so they replace what the analysis
      // of the expression gave.
      def.options.unique = t->unique != 0;
      def.options.descending = t->descending != 0;
      def.descFields = DescendingFieldsOf(a, def.options.descending);
      def.caseInsFields = a.caseInsFields;
      def.source = source;
      indexDefs_.Add(def);
    }
    u4free(info);
    return false;
  });
  // Set last: if anything above raises, the next call builds the definitions again.
  indexDefs_.updated = true;
}

bool TCB4Table::findTag(const QString& name, QString& tagName, QString& fileName) {
  // The definition Find would give, without analysing every tag's key.
  bool found = false;
  forEachIndexFile([&](INDEX4* index, const QString& source) {
    for (const auto& t : index->file->tags()) {
      const QString n = QString::fromUtf8(t->name());
      if (!ds::sameName(n, name)) continue;
      tagName = n;
      fileName = source;
      found = true;
      break;
    }
    // The break leaves only the tags of one file; this result also ends the walk over the files.
    return found;
  });
  return found;
}

ds::IndexDefs& TCB4Table::IndexDefs() {
  // A closed table is not opened here, and the caller gets the definitions as they are.
  // GetIndexNames does open it.
  if (handle_ != nullptr) UpdateIndexDefs();
  return indexDefs_;
}

void TCB4Table::GetIndexNames(QStringList& list) {
  UpdateIndexDefs();
  list.clear();
  for (int i = 0; i < indexDefs_.Count(); ++i) list << indexDefs_[i].name;
}

ds::Field& TCB4Table::IndexFields(int i) const {
  if (i < 0 || i >= IndexFieldCount()) ds::databaseError("Field index out of range");
  return *indexFields_[static_cast<std::size_t>(i)];
}

void TCB4Table::SetIndexFieldNames(const QString& names) {
  if (names.isEmpty())
    SetIndex(QString(), false);
  else
    SetIndex(names, true);
}

// On an open table the new order is resolved and selected before it is stored, so an unknown name
// raises and indexName_ keeps its old value. On a closed table the choice is only noted.
void TCB4Table::SetIndex(const QString& name, bool byFields) {
  if (Active()) CheckBrowseMode();
  if (name == indexName_ && byFields == byFields_) return;
  if (Active()) {
    QString tag, file;
    resolveIndex(name, byFields, tag, file);
    selectTag(file, tag);
    // selectTag has dropped the range, whose keys were built for the previous tag.
    checkMasterRange();
  }
  indexName_ = name;
  byFields_ = byFields;
  if (Active()) Resync({});
}

void TCB4Table::resolveIndex(const QString& name, bool byFields, QString& tagName,
                             QString& fileName) {
  tagName.clear();
  fileName.clear();
  // An empty tag and file make selectTag choose record order.
  if (name.isEmpty()) return;
  QString n = name;
  if (byFields) {
    UpdateIndexDefs();
    n = indexDefs_.FindIndexForFields(name).name;
  }
  if (n.endsWith(QStringLiteral(".NDX"), Qt::CaseInsensitive)) {
    fileName = n;
    return;
  }
  // A tag chosen by name needs no definitions: they are made when asked for.
  if (!indexDefs_.updated && handle_ != nullptr && findTag(n, tagName, fileName)) return;
  UpdateIndexDefs();
  const ds::IndexDef* d = indexDefs_.Find(n);
  if (d == nullptr)
    ds::databaseError(ds::formatMessage("Index does not exist. Index: %s", utf8(name).c_str()));
  tagName = d->name;
  fileName = d->source;
}

void TCB4Table::selectTag(const QString& fileName, const QString& tagName) {
  // The range goes first, as its bounds are keys of the old tag and mean nothing under the new
  // one.
  resetCursorRange();
  UpdateCursorPos();
  if (!fileName.isEmpty() && !tagName.isEmpty()) {
    // An open file of that name is the one IndexFileName would name.
    INDEX4* index = findIndexFile(fileName);
    if (index == nullptr) index = findIndexFile(IndexFileName(fileName));
    if (index == nullptr) {
      // The engine's own error is raised if one is waiting; the Check after it raises in any case,
      // so a null index is not used below.
      RaisePendingError();
      Check(xb::e4open);
    }
    TAG4* tag = i4tag(index, utf8(tagName).c_str());
    if (tag == nullptr) {
      RaisePendingError();
      Check(xb::e4tagName);
    }
    d4tagSelect(handle_, tag);
  } else {
    d4tagSelect(handle_, nullptr);
  }
  // Cleared beforehand because readTagState returns early when no tag is selected.
  clearTagState();
  readTagState();
}

void TCB4Table::readTagState() {
  TAG4* tag = d4tagSelected(handle_);
  // The cached seek expression belongs to the previous tag; prepareKeyExpr parses a new one when
  // it is needed.
  seekKeyExpr_.reset();
  seekKeySource_.clear();
  if (tag == nullptr) return;
  const std::string expression = t4expr(tag);
  const TagAnalysis a =
      AnalyseTagExpression(expression, tagFieldsOf(handle_), HasOption(toRecognizeTagExpressions));
  descendingTag_ = t4descending(tag) != 0;
  expressionTag_ = a.options.expression;
  if (!expressionTag_) {
    try {
      indexFields_ = GetFieldList(a.fields);
    } catch (const ds::DatabaseError&) {
      // If the key's fields cannot be found, the tag is handled as an expression, and setKeyFields
      // then refuses field values for it.
      expressionTag_ = true;
      indexFields_.clear();
    }
  }
  caseInsensitiveTag_ = !expressionTag_ && a.options.caseInsensitive;
  // This expression covers the whole key, while seekKeyExpr_ may cover only its leading fields.
  if (!parseOnTable(expression, recordKeyExpr_)) RaisePendingError();
  recordKeyLength_ = expr4len(recordKeyExpr_.get());
  // A key of bare text fields is their bytes side by side: a range is then
  // checked on the record's bytes, without evaluating the key per record.
  plainKeyParts_.clear();
  // Such keys do not hold the fields' bytes unaltered, so a comparison on the record's bytes would
  // go wrong.
  if (expressionTag_ || caseInsensitiveTag_ || !a.descFields.isEmpty()) return;
  int length = 0;
  for (const ds::Field* f : indexFields_) {
    const int n = f->FieldNo();
    // Field numbers start at 1 and types_ at 0. A number of 0 or less has no place in types_.
    if (n <= 0 || types_[static_cast<std::size_t>(n - 1)] != 'C') {
      plainKeyParts_.clear();
      return;
    }
    plainKeyParts_.push_back({fieldOffset(n), fieldWidth(n)});
    length += fieldWidth(n);
  }
  // Fields of 10 and 5 bytes add up to 15 and must match a key length of 15. Any difference means
  // the key is more than the fields side by side, and the parts are dropped.
  if (length != recordKeyLength_) plainKeyParts_.clear();
}

bool TCB4Table::GetIsIndexField(const ds::Field& field) {
  // While a key is entered for an expression tag without known fields, every field counts, since
  // the expression may use any of them.
  if (State() == ds::DataSetState::SetKey && expressionTag_ && indexFields_.empty()) return true;
  if (field.Kind() != ds::FieldKind::Data) return false;
  return std::find(indexFields_.begin(), indexFields_.end(), &field) != indexFields_.end();
}

}  // namespace data
