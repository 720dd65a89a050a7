// The printing rules the envelopes, labels, forms, slip and receipts share:
// the spaced name, the address size by its length in the code page, the
// section in front of the composed address, the foreign address, the
// sender from SYS_MAST and the committee's name.
#include "FormsTestSupport.h"
#include "reports/PrintRules.h"

using namespace formstest;

namespace {

reports::AddressParts parts(const char* sec, const char* road, const char* lane, const char* alley,
                            const char* no, const char* no1, const char* floor,
                            const char* foreign = "", const char* addrC = "") {
  return {q(sec), q(road), q(lane), q(alley), q(no), q(no1), q(floor), q(foreign), q(addrC)};
}

class PrintRules : public WindowTest {
 protected:
  PrintRules() {
    create("CT2_MAST",
           {{{{"SEC_NO", "100"}, {"CTY_AL", "中正"}, {"CTY_NA", "臺北市中正區"}, {"IS_SEC", "1"}}},
            {{{"SEC_NO", "200"}, {"CTY_AL", "仁愛"}, {"CTY_NA", "基隆市仁愛區"}}}});
  }
};

TEST(PrintRuleTexts, SpacedNamesGetABlankAfterEachDoubleByteCharacter) {
  const std::pair<const char*, const char*> cases[] = {
      {"王大明", "王 大 明 "},
      {"Amy陳", "Amy陳 "},      // single-byte letters take no blank
      {"陳 Amy", "陳  Amy"},    // nor does a blank of the name's own
      {"林𡘙堃", "林 𡘙 堃 "},  // a character outside the code page prints as it is
      {"ＡＢ", "Ａ Ｂ "},       // full-width letters are double-byte
      {"", ""},
  };
  for (auto [name, spaced] : cases) EXPECT_EQ(reports::SpacedName(q(name)), q(spaced)) << name;
}

TEST(PrintRuleTexts, AnAddressOfMoreThanFortyBytesPrintsSmaller) {
  const QString nineteen = q("臺北市中正區重慶南路一段五巷十二號三樓");
  ASSERT_EQ(nineteen.size(), 19);
  struct Case {
    QString text;
    int bytes;
    double points;
  };
  const Case cases[] = {
      {nineteen + q("整"), 40, 24},
      {nineteen + q("整") + q("1"), 41, 18},
      {q("100") + nineteen.left(18) + q("5"), 40, 24},
      {q("100") + nineteen.left(18) + q("56"), 41, 18},
      {q("100") + nineteen.left(17) + q("𡘙"), 39, 24},  // outside the code page: two bytes
      {QString(), 0, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(reports::CodePageLength(c.text), c.bytes);
    EXPECT_EQ(reports::AddressPoints(c.text), c.points);
  }
}

TEST_F(PrintRules, TheSectionStandsInFrontOfTheComposedAddress) {
  struct Case {
    reports::AddressParts parts;
    const char* town;
    const char* mailing;
    const char* printed;
  };
  const Case cases[] = {
      {parts("100", "重慶南路一段", "5", "", "12", "1", "3樓"),
       "臺北市中正區重慶南路一段5巷12之1號3樓", "100臺北市中正區重慶南路一段5巷12之1號3樓",
       "100臺北市中正區重慶南路一段5巷12之1號3樓"},
      // Stored parts keep their padding; the address does not.
      {parts("100", "忠孝路      ", "    ", "    ", "8   ", "    ", ""), "臺北市中正區忠孝路8號",
       "100臺北市中正區忠孝路8號", "100臺北市中正區忠孝路8號"},
      // No postal-section row for the section: no town name.
      {parts("200", "愛一路", "", "", "3", "", ""), "愛一路3號", "200愛一路3號", "200愛一路3號"},
      {parts("", "中山路", "", "", "1", "", ""), "中山路1號", "中山路1號", "中山路1號"},
      // Foreign: E_ADDR as stored, though the domestic text is still composed.
      {parts("100", "中山路", "", "", "1", "", "", "12 Main St, Boston    ", "1"),
       "臺北市中正區中山路1號", "100臺北市中正區中山路1號", "12 Main St, Boston"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mailing);
    EXPECT_EQ(reports::TownAddress(c.parts), q(c.town));
    const QString mailing = reports::SectionAddress(c.parts);
    EXPECT_EQ(mailing, q(c.mailing));
    EXPECT_EQ(reports::PrintedAddress(c.parts, mailing), q(c.printed));
  }
}

TEST_F(PrintRules, TheSenderIsTheAddressOfTheFirstParameterRecord) {
  create("SYS_MAST", {{{{"SEQ_NO", "002"}, {"QOR_ADDR", "別處"}}},
                      {{{"SEQ_NO", "001"}, {"QOR_ADDR", "臺南市中西區民族路二段1號"}}}});
  EXPECT_EQ(reports::SenderAddress(), q("臺南市中西區民族路二段1號"));
  create("SYS_MAST", {{{{"SEQ_NO", "002"}, {"QOR_ADDR", "別處"}}}});
  EXPECT_EQ(reports::SenderAddress(), QString());
  EXPECT_EQ(reports::CommitteeName(q("松濤宮")), q("松濤宮 管理委員會"));
  EXPECT_EQ(reports::VerticalKai(24).name, q("@標楷體"));
}

}  // namespace
