// The petition list in horizontal Kai: four columns of names on A4.
#include "reports/PetitionReport.h"

namespace reports {

// Builds a title header and one name cell, and asks Setup() for four columns in which the cell
// repeats. The title is put together here from List().ritual, while the name is read through Row()
// each time the field asks for it.
TREG_PRNTC::TREG_PRNTC(PetitionList list) : PetitionReport(std::move(list)) {
  rpt::Band& header = Setup(QPageSize::A4, rpt::Orientation::Portrait, 4);
  rpt::Element& title =
      header.Add(rpt::Label(QStringLiteral("QRDBText1"), QRectF(0, 1.3, 120, 12.7),
                            List().ritual + QStringLiteral("  疏文名單"),
                            {QStringLiteral("標楷體"), 36}, rpt::Align::Center));
  title.autoSize = true;
  title.alignToBand = true;
  header.Add(rpt::HorizontalLine(QStringLiteral("QRShape1"), 0, 19.3, 189.4));

  rpt::Band& detail = QuickRep1.AddBand(rpt::BandKind::Detail, 15.6, QStringLiteral("DetailBand1"));
  detail
      .Add(rpt::Field(QStringLiteral("QRDBText2"), QRectF(2.1, 2.1, 40, 10.6),
                      [this] { return Row().MEB_NA; }, {QStringLiteral("標楷體"), 30}))
      .autoSize = true;
  detail.Add(rpt::HorizontalLine(QStringLiteral("QRShape2"), 0, 14.8, 47.1));
  // The side rules stand 47.1 apart (-0.3 to 46.8), the length of the rule below the name, so they
  // close the cell at both ends.
  detail.Add(rpt::VerticalLine(QStringLiteral("QRShape3"), -0.3, 0, 15.6));
  detail.Add(rpt::VerticalLine(QStringLiteral("QRShape4"), 46.8, 0, 15.6));
}

}  // namespace reports
