#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "xbase/CodePage.h"
#include "xbase/FieldInfo.h"
#include "xbase/Value.h"

// Encoding and decoding of one field's bytes inside a record image. `p`
// always points at the field's first byte (record + offset). Nothing here
// allocates on the read paths that scans use (number, truth, julian).
namespace xb::fieldcodec {

// The bytes of an empty field: blanks for the text kinds (C N F D L and
// 10-byte memo pointers), zero bytes for the binary kinds (I B Y T, W and
// 4-byte memo pointers).
void blank(const FieldInfo& f, char* p);

// Numeric reading: N F parsed ("." is the decimal point whatever the
// locale), I B Y binary, D the julian day, L 1 or 0, C parsed when it holds
// a number. Blank or unreadable text reads as 0.
double number(const FieldInfo& f, const char* p);
// Stores a number in an N F I B Y field. 0; e4overflow when it does not fit
// the width or range (never cut or starred); e4parm for NaN/infinity or a
// field of another kind.
int putNumber(const FieldInfo& f, double v, char* p);

// C: cut at a whole character of the code page (whole bytes when the field
// is binary), padded with blanks.
void putCharacter(const FieldInfo& f, std::string_view text, char* p);
// W: UTF-16LE, cut at whole code units without splitting a surrogate pair,
// padded with zero bytes.
void putWide(const FieldInfo& f, std::u16string_view text, char* p);
// W: the code units without the trailing zero units.
std::u16string wide(const FieldInfo& f, const char* p);

// D and T: julian day (0 when blank or invalid); T also milliseconds.
std::int32_t julian(const FieldInfo& f, const char* p);
std::int32_t millis(const FieldInfo& f, const char* p);
// D (milliseconds ignored) and T. A julian day of 0 or less stores a blank.
void putDate(const FieldInfo& f, std::int32_t julianDay, std::int32_t ms, char* p);

bool truth(const char* p);
void putLogical(bool b, char* p);

// Memo pointers: 4 bytes LE or 10 ASCII digits by the field's width. false
// when the bytes are not a pointer; 0 is "no memo".
bool memoBlock(const FieldInfo& f, const char* p, std::uint32_t& block);
void putMemoBlock(const FieldInfo& f, std::uint32_t block, char* p);

// The field as text: stored bytes for C N F D L; decimal text for I B Y;
// "CCYYMMDDhhmmss" for T (blanks when empty); code-page text for W. Not for
// memo fields (their text lives in the memo file).
void text(const FieldInfo& f, const char* p, CodePageId cp, std::string& out);
// Assigns text: parsed for N F I B Y D L T, converted for W. 0, or e4parm
// (not a value of the kind, `error` says why) or e4overflow.
int putText(const FieldInfo& f, std::string_view text, CodePageId cp, char* p, std::string& error);
// Typed value of a non-memo field for expressions.
Value value(const FieldInfo& f, const char* p);

// Rounded fixed-point text of v (half away from zero, on the shortest text
// that reads back as v, so 2.675 gives 2.68 as a user expects). Writes into
// out (at least kFixedBuffer bytes) and answers the length, 0 when v is not
// finite.
inline constexpr std::size_t kFixedBuffer = 400;
std::size_t roundedFixed(double v, int decimals, char* out);

// Right-aligned fixed-point text of `width` bytes with `decimals` places,
// rounded half away from zero; "." is the decimal point. 0 or e4overflow.
int formatNumeric(double v, int width, int decimals, char* out);
// Trimmed decimal text ("+", "-", ".5" and exponents accepted). false when
// blank or not a number.
bool parseNumber(std::string_view text, double& v);

// Null marks in the hidden _NullFlags field of the record.
bool nullBit(const FieldInfo& nullFlags, int bit, const char* record);
void setNullBit(const FieldInfo& nullFlags, int bit, bool on, char* record);

}  // namespace xb::fieldcodec
