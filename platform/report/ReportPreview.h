#pragma once

#include <QDialog>
#include <exception>

#include "report/DisplayList.h"

class QAction;
class QLabel;

namespace rpt {

class PageView;
class ReportPrinter;

// The preview of a laid-out report: modal, maximised, zoomed to the page
// width, with page navigation and count, and printing through the printer
// dialog. It shows the same display list that the printer gets.
class ReportPreview : public QDialog {
  Q_OBJECT

 public:
  // printerIndex is the report's printer; a printer chosen in the dialog
  // becomes it.
  ReportPreview(const Document& document, ReportPrinter& printer, int& printerIndex,
                QWidget* parent = nullptr);

  // Shows the preview until it is closed; a failed print closes it and its
  // error is thrown here, to reach the window that asked for the preview.
  void Exec();

  int PageCount() const;
  int CurrentPage() const;  // from 1
  void GoToPage(int page);
  QString PageText() const;
  // Whether the pages went to a printer from here.
  bool Printed() const { return printed_; }

  QAction* FirstPageAction() const { return first_; }
  QAction* PreviousPageAction() const { return previous_; }
  QAction* NextPageAction() const { return next_; }
  QAction* LastPageAction() const { return last_; }
  QAction* PrintAction() const { return print_; }
  PageView* View() const { return view_; }

 private:
  void PrintFromPreview();
  void UpdatePageState();

  const Document& document_;
  ReportPrinter& printer_;
  int& printerIndex_;
  PageView* view_ = nullptr;
  QLabel* pageLabel_ = nullptr;
  QAction* first_ = nullptr;
  QAction* previous_ = nullptr;
  QAction* next_ = nullptr;
  QAction* last_ = nullptr;
  QAction* print_ = nullptr;
  std::exception_ptr error_;
  bool printed_ = false;
};

}  // namespace rpt
