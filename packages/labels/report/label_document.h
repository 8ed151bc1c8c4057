// LabelDocument: a template applied to rows, laid out on pages: one label per
// row, left to right along a row of the label grid, then down, then onto the
// next page; the template's page items once on each page with its first row. One painting routine serves the screen preview, the printer and
// PDF files (QPdfWriter, vector output). Refers to the template and the rows
// without owning them; both must outlive it. Painting follows the painter's
// thread rule (fonts need a QGuiApplication).
#pragma once

#include <QImage>
#include <QRectF>
#include <cstddef>
#include <string>
#include <vector>

#include "packages/labels/report/label_template.h"
#include "packages/labels/report/label_text.h"

class QPainter;
class QPagedPaintDevice;

namespace packages::labels {

// The rows to print, in order.
class LabelSource {
 public:
  virtual ~LabelSource() = default;
  virtual size_t Count() const = 0;
  // The value of `field` (upper case) in row `row`, or null when absent.
  virtual const platform::db::Value* Field(size_t row, const std::string& field) const = 0;
};

class LabelDocument {
 public:
  LabelDocument(const LabelTemplate& layout, const LabelSource& rows);

  const LabelTemplate& Layout() const { return layout_; }
  size_t RowCount() const { return rows_.Count(); }

  // Labels on one page (at least one, even when the label is larger than
  // the page's printable area).
  size_t LabelsPerRow() const;
  size_t RowsPerPage() const;
  size_t LabelsPerPage() const { return LabelsPerRow() * RowsPerPage(); }
  // Pages needed for every row; 0 with no rows.
  int PageCount() const;
  // Where label `index` (0-based over all rows) sits on its page, in mm.
  QRectF LabelRectMm(size_t index) const;

  // Paints page `page` (0-based) on `painter`, whose device's logical
  // resolution maps millimetres to device units.
  void PaintPage(QPainter& painter, int page) const;

  // Writes every page to `path` as PDF (page size of the template). Throws
  // std::runtime_error when the file cannot be written.
  void WritePdf(const std::string& path) const;
  // Paints every page on a paged device already begun with `painter`
  // (printer or PDF writer), starting a new device page between pages.
  void PaintAll(QPainter& painter, QPagedPaintDevice& device) const;
  // Page `page` as an image at `dpi`, for the preview.
  QImage RenderPage(int page, double dpi) const;

 private:
  // Draws `items` with row `row`'s values inside `areaMm` (a label, or the
  // page's printable area for the page items), clipped to it.
  void PaintItems(QPainter& painter, const std::vector<LabelItem>& items, size_t row, const QRectF& areaMm,
                  double dotsPerMm) const;

  const LabelTemplate& layout_;
  const LabelSource& rows_;
};

}  // namespace packages::labels
