// The table component's tags: index definitions from the engine's tags, the
// choice of a tag by name or by key fields, and extra index files.
#include <QFileInfo>

#include "compat/Index4.h"
#include "compat/Index4Core.h"
#include "data/TCB4Database.h"
#include "data/TCB4Table.h"
#include "data/TagExpressionAnalysis.h"
#include "dataset/DatabaseError.h"
#include "dataset/ScopeExit.h"
#include "xbase/Table.h"

namespace data {

namespace {

std::string utf8(const QString& s) {
  return s.toUtf8().toStdString();
}

std::vector<TagField> tagFieldsOf(DATA4* d) {
  std::vector<TagField> out;
  const xb::Table& t = *d->table;
  for (int i = 0; i < t.fieldCount(); ++i) {
    const xb::FieldInfo& f = t.fieldInfo(i);
    out.push_back(TagField{f.name, f.type, f.width, f.decimals});
  }
  return out;
}

}  // namespace

INDEX4* TCB4Table::findIndexFile(const QString& fileName) {
  if (handle_ == nullptr || fileName.isEmpty()) return nullptr;
  const QString ext = QString::fromLatin1(code4indexExtension(handle_->codeBase));
  QString wanted = fileName;
  wanted.replace(u'\\', u'/');
  for (auto& index : handle_->indexes) {
    const QString path = QString::fromUtf8(i4fileName(index.get()));
    const QString file = QFileInfo(path).fileName();
    for (const QString& candidate : {wanted, wanted + u'.' + ext}) {
      if (path.compare(candidate, Qt::CaseInsensitive) == 0 ||
          file.compare(candidate, Qt::CaseInsensitive) == 0)
        return index.get();
    }
  }
  return nullptr;
}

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
  if (name.isEmpty()) return;
  if (i4open(handle_, utf8(IndexFileName(name)).c_str()) == nullptr) RaisePendingError();
}

void TCB4Table::CloseIndexFile(const QString& name) {
  if (handle_ == nullptr) return;
  if (Active() && !indexName_.isEmpty()) {
    QString tag, file;
    resolveIndex(indexName_, byFields_, tag, file);
    if (IndexFileName(file).compare(IndexFileName(name), Qt::CaseInsensitive) == 0)
      SetIndexName(QString());
  }
  if (INDEX4* index = findIndexFile(IndexFileName(name))) Check(i4close(index));
}

void TCB4Table::UpdateIndexDefs() {
  if (indexDefs_.updated) return;
  const bool opened = handle_ == nullptr;
  if (opened) {
    openEngineTable(true);
    for (int i = 0; i < indexFiles_.Count(); ++i) {
      try {
        OpenIndexFile(indexFiles_[i]);
      } catch (...) {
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
  auto addTags = [&](INDEX4* index, const QString& source) {
    if (index == nullptr) return;
    TAG4INFO* info = i4tagInfo(index);
    for (TAG4INFO* t = info; t && t->name; ++t) {
      const TagAnalysis a = AnalyseTagExpression(t->expression, fields, recognize);
      ds::IndexDef def;
      def.name = QString::fromUtf8(t->name);
      def.fields = a.fields;
      def.options = a.options;
      def.options.unique = t->unique != 0;
      def.options.descending = t->descending != 0;
      def.descFields = DescendingFieldsOf(a, def.options.descending);
      def.caseInsFields = a.caseInsFields;
      def.source = source;
      indexDefs_.Add(def);
    }
    u4free(info);
  };
  if (HasOption(toUseProductionIndex)) {
    const QString production = IndexFileName(QString());
    INDEX4* index = findIndexFile(production);
    if (index == nullptr) index = findIndexFile(QFileInfo(production).fileName());
    if (index) addTags(index, QFileInfo(QString::fromUtf8(i4fileName(index))).fileName());
  }
  for (int i = 0; i < indexFiles_.Count(); ++i) {
    INDEX4* index = findIndexFile(IndexFileName(indexFiles_[i]));
    if (index == nullptr) index = findIndexFile(QFileInfo(indexFiles_[i]).fileName());
    addTags(index, indexFiles_[i]);
  }
  indexDefs_.updated = true;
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

void TCB4Table::SetIndex(const QString& name, bool byFields) {
  if (Active()) CheckBrowseMode();
  if (name == indexName_ && byFields == byFields_) return;
  if (Active()) {
    QString tag, file;
    resolveIndex(name, byFields, tag, file);
    selectTag(file, tag);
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
  if (name.isEmpty()) return;
  UpdateIndexDefs();
  QString n = name;
  if (byFields) n = indexDefs_.FindIndexForFields(name).name;
  if (n.endsWith(QStringLiteral(".NDX"), Qt::CaseInsensitive)) {
    fileName = n;
    return;
  }
  const ds::IndexDef* d = indexDefs_.Find(n);
  if (d == nullptr)
    ds::databaseError(ds::formatMessage("Index does not exist. Index: %s", utf8(name).c_str()));
  tagName = d->name;
  fileName = d->source;
}

void TCB4Table::selectTag(const QString& fileName, const QString& tagName) {
  resetCursorRange();
  UpdateCursorPos();
  if (!fileName.isEmpty() && !tagName.isEmpty()) {
    INDEX4* index = findIndexFile(IndexFileName(fileName));
    if (index == nullptr) index = findIndexFile(fileName);
    if (index == nullptr) {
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
  clearTagState();
  readTagState();
}

void TCB4Table::readTagState() {
  TAG4* tag = d4tagSelected(handle_);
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
      expressionTag_ = true;
      indexFields_.clear();
    }
  }
  caseInsensitiveTag_ = !expressionTag_ && a.options.caseInsensitive;
  if (!parseOnTable(expression, recordKeyExpr_)) RaisePendingError();
  recordKeyLength_ = expr4len(recordKeyExpr_.get());
  // A key of bare text fields is their bytes side by side: a range is then
  // checked on the record's bytes, without evaluating the key per record.
  plainKeyParts_.clear();
  if (expressionTag_ || caseInsensitiveTag_ || !a.descFields.isEmpty()) return;
  int length = 0;
  for (const ds::Field* f : indexFields_) {
    const int n = f->FieldNo();
    if (n <= 0 || types_[static_cast<std::size_t>(n - 1)] != 'C') {
      plainKeyParts_.clear();
      return;
    }
    plainKeyParts_.push_back({fieldOffset(n), fieldWidth(n)});
    length += fieldWidth(n);
  }
  if (length != recordKeyLength_) plainKeyParts_.clear();
}

bool TCB4Table::GetIsIndexField(const ds::Field& field) {
  if (State() == ds::DataSetState::SetKey && expressionTag_ && indexFields_.empty()) return true;
  if (field.Kind() != ds::FieldKind::Data) return false;
  return std::find(indexFields_.begin(), indexFields_.end(), &field) != indexFields_.end();
}

}  // namespace data
