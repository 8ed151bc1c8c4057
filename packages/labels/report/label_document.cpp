/*
 * Turns a label template and its rows into painted pages. Positions are worked out in millimetres
 * from the page margins and the label grid, then scaled to device units by the painter's logical
 * resolution. PaintPage picks the rows of one page and hands each label, then the page items, to
 * PaintItems, which resolves field values and draws. RenderPage and WritePdf differ in the device
 * they prepare, so a change in PaintItems shows up in both.
 */
#include "packages/labels/report/label_document.h"

#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "packages/labels/report/pdf_pagina_exata.h"
#include "platform/print/barcode.h"

namespace packages::labels {

namespace {

// Fine enough that a bar code's modules keep their proportions in the file.
constexpr int kPdfResolution = 1200;

// The size is in points, which Qt scales by the device's logical resolution. Text therefore keeps
// its physical size on a coarse preview image and in the fine PDF.
QFont MakeFont(const FontSpec& fonte) {
  QFont font(QString::fromStdString(fonte.family));
  font.setPointSizeF(fonte.sizePt);
  font.setBold(fonte.bold);
  font.setItalic(fonte.italic);
  font.setUnderline(fonte.underline);
  return font;
}

// Each switch covers its enumerators; a value outside them falls back to left or top.
Qt::Alignment ToQt(Align align, VAlign valign) {
  Qt::Alignment h = Qt::AlignLeft;
  switch (align) {
    case Align::kLeft: h = Qt::AlignLeft; break;
    case Align::kCenter: h = Qt::AlignHCenter; break;
    case Align::kRight: h = Qt::AlignRight; break;
    case Align::kJustify: h = Qt::AlignJustify; break;
  }
  switch (valign) {
    case VAlign::kTop: return h | Qt::AlignTop;
    case VAlign::kCenter: return h | Qt::AlignVCenter;
    case VAlign::kBottom: return h | Qt::AlignBottom;
  }
  return h | Qt::AlignTop;
}

// Sets the painter so that drawing into the returned rectangle lands in
// `box` turned counter-clockwise by `rotation` degrees (a multiple of 90).
QRectF Gira(QPainter& painter, const QRectF& box, int rotation) {
  // Unrotated items return here with the painter untouched. Otherwise the caller must save the
  // painter first, because the translation and rotation stay in force until it is restored.
  if (rotation == 0) return box;
  painter.translate(box.center());
  // QPainter::rotate turns clockwise for positive angles, hence the minus sign.
  painter.rotate(-rotation);
  // A quarter turn swaps the sides. A 40 x 10 box at 90 degrees gives the rectangle (-5, -20, 10,
  // 40), which covers 40 x 10 again once turned.
  const bool deitado = rotation == 90 || rotation == 270;
  const double w = deitado ? box.height() : box.width();
  const double h = deitado ? box.width() : box.height();
  return QRectF(-w / 2, -h / 2, w, h);
}

// A line at least one device dot wide: thinner, the screen's coarse dots
// drop it where paper shows it.
double LarguraDoTraco(const LabelItem& item, double dotsPerMm) { return std::max(1.0, item.lineWidthMm * dotsPerMm); }

// n labels need n sizes but only n - 1 gaps, so the gap is added to the available length before
// dividing: 277 mm with 30 mm labels and 2 mm gaps gives 279 / 32 = 8.7, so 8. The small term
// keeps a quotient that should be whole from falling just below it. At least 1 is returned when
// the label is too big, since PageCount and LabelRectMm divide by the product.
size_t Fit(double available, double size, double gap) {
  if (available < size) return 1;
  return static_cast<size_t>(std::floor((available + gap) / (size + gap) + 1e-9));
}

}  // namespace

LabelDocument::LabelDocument(const LabelTemplate& layout, const LabelSource& rows) : layout_(layout), rows_(rows) {}

// The number of columns comes from the template and is not derived from the page width; zero
// counts as one.
size_t LabelDocument::LabelsPerRow() const {
  return std::max<size_t>(1, static_cast<size_t>(layout_.label.columns));
}

size_t LabelDocument::RowsPerPage() const {
  const auto& p = layout_.page;
  const double available = p.heightMm - p.marginTopMm - p.marginBottomMm;
  return Fit(available, layout_.label.heightMm, layout_.label.gapYMm);
}

int LabelDocument::PageCount() const {
  const size_t per = LabelsPerPage();
  // Rounds the division up: 49 rows at 24 per page give (49 + 23) / 24 = 3, and no rows give 23 /
  // 24 = 0.
  return static_cast<int>((rows_.Count() + per - 1) / per);
}

// With 3 columns and 24 labels per page, index 25 becomes position 1 on its page, which is column
// 1 of row 0. The page number itself is not part of the result.
QRectF LabelDocument::LabelRectMm(size_t index) const {
  const size_t onPage = index % LabelsPerPage();
  const size_t column = onPage % LabelsPerRow();
  const size_t row = onPage / LabelsPerRow();
  const auto& g = layout_.label;
  return QRectF(layout_.page.marginLeftMm + static_cast<double>(column) * (g.widthMm + g.gapXMm),
                layout_.page.marginTopMm + static_cast<double>(row) * (g.heightMm + g.gapYMm), g.widthMm, g.heightMm);
}

void LabelDocument::PaintPage(QPainter& painter, int page) const {
  // A page outside the range paints nothing, so RenderPage returns a blank white image for it.
  if (page < 0 || page >= PageCount()) return;
  // The horizontal resolution serves both axes. At 1200 dpi one millimetre is about 47.24 units.
  const double dotsPerMm = painter.device()->logicalDpiX() / 25.4;
  const size_t first = static_cast<size_t>(page) * LabelsPerPage();
  const size_t last = std::min(rows_.Count(), first + LabelsPerPage());
  for (size_t i = first; i < last; ++i) PaintItems(painter, layout_.items, i, LabelRectMm(i), dotsPerMm);
  // Page items are painted after the labels and so lie on top of them. Their fields take the
  // values of the page's first row.
  if (!layout_.pageItems.empty() && first < last) {
    const auto& p = layout_.page;
    // Margins larger than the page give an empty area instead of a negative width or height.
    const QRectF printable(p.marginLeftMm, p.marginTopMm, std::max(0.0, p.widthMm - p.marginLeftMm - p.marginRightMm),
                           std::max(0.0, p.heightMm - p.marginTopMm - p.marginBottomMm));
    PaintItems(painter, layout_.pageItems, first, printable, dotsPerMm);
  }
}

void LabelDocument::PaintItems(QPainter& painter, const std::vector<LabelItem>& items, size_t row,
                               const QRectF& areaMm, double dotsPerMm) const {
  const auto toDevice = [&](double xMm, double yMm, double wMm, double hMm) {
    return QRectF((areaMm.left() + xMm) * dotsPerMm, (areaMm.top() + yMm) * dotsPerMm, wMm * dotsPerMm,
                  hMm * dotsPerMm);
  };
  const FieldLookup lookup = [&](const std::string& field) { return rows_.Field(row, field); };
  // A frame drawn on the label's edge straddles it: the clip leaves room for
  // the whole line, and for the device's rounding of the edge, so every
  // border shows on the screen as on paper.
  double folga = 1;
  // The margin follows the thickest line or frame in the list. A 0.2 mm stroke at 1200 dpi is
  // about 9.4 units wide, so the clip grows by about 5.7 on each side.
  for (const auto& item : items) {
    if (item.kind == ItemKind::kLine || item.kind == ItemKind::kRect) {
      folga = std::max(folga, LarguraDoTraco(item, dotsPerMm) / 2 + 1);
    }
  }
  painter.save();
  // Nothing of one label spills onto its neighbour beyond its frame.
  painter.setClipRect(toDevice(0, 0, areaMm.width(), areaMm.height()).adjusted(-folga, -folga, folga, folga));
  // List order is painting order: later items cover earlier ones.
  for (const auto& item : items) {
    const QRectF box = toDevice(item.xMm, item.yMm, item.widthMm, item.heightMm);
    switch (item.kind) {
      case ItemKind::kText: {
        const std::string text = ExpandFields(item.text, lookup, item.format);
        // Leaving before save() keeps the save and restore calls paired.
        if (text.empty()) break;
        painter.save();
        // Text stays inside its own box: a long description never runs into
        // the bar code or the next label below it.
        painter.setClipRect(box, Qt::IntersectClip);
        // The clip is set before this call because the box is in page coordinates; after the turn
        // the same numbers would mean another place.
        const QRectF area = Gira(painter, box, item.rotation);
        painter.setFont(MakeFont(item.font));
        painter.setPen(Qt::black);
        painter.drawText(area, static_cast<int>(ToQt(item.align, item.valign) | Qt::TextWordWrap),
                         QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        painter.restore();
        break;
      }
      case ItemKind::kBarcode: {
        const platform::db::Value* v = rows_.Field(row, item.field);
        if (v == nullptr) break;
        std::string value = platform::db::FormatValue(*v);
        while (!value.empty() && value.back() == ' ') value.pop_back();  // CHAR padding
        if (value.empty()) break;
        try {
          // Choosing and encoding come before save(), so a value rejected by either one leaves no
          // saved state behind on the painter.
          const auto symbology = platform::print::ChooseSymbology(value, item.symbology);
          const auto symbol = platform::print::EncodeBarcode(value, symbology, item.showText);
          painter.save();
          const QRectF area = Gira(painter, box, item.rotation);
          platform::print::DrawBarcode(painter, area, symbol, MakeFont(item.font));
          painter.restore();
        } catch (const std::invalid_argument&) {
          // A value no bar code can carry leaves the box empty rather than
          // stopping the whole print run; the readable fields still print.
        }
        break;
      }
      case ItemKind::kLine:
        painter.setPen(QPen(Qt::black, LarguraDoTraco(item, dotsPerMm)));
        // Adding the extents to the start point lets a negative width or height run the line
        // leftwards or upwards.
        painter.drawLine(box.topLeft(), box.topLeft() + QPointF(box.width(), box.height()));
        break;
      case ItemKind::kRect:
        painter.setPen(QPen(Qt::black, LarguraDoTraco(item, dotsPerMm)));
        // Without a fill the frame leaves the items painted before it visible, even when it
        // surrounds the whole label.
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
        break;
    }
  }
  painter.restore();
}

void LabelDocument::PaintAll(QPainter& painter, QPagedPaintDevice& device) const {
  for (int page = 0; page < PageCount(); ++page) {
    // The device already has its first page open once the painter has begun, so a new one is
    // requested only between pages.
    if (page > 0) device.newPage();
    PaintPage(painter, page);
  }
}

void LabelDocument::WritePdf(const std::string& path) const {
  QPdfWriter writer(QString::fromStdString(path));
  // Must be set before painting starts, since PaintPage derives its scale from the writer's
  // resolution.
  writer.setResolution(kPdfResolution);
  writer.setCreator("Varejon");
  // The device margins are zero because LabelRectMm already adds the template's margins; setting
  // them here too would shift every label twice.
  writer.setPageLayout(QPageLayout(
      QPageSize(QSizeF(layout_.page.widthMm, layout_.page.heightMm), QPageSize::Millimeter, QString(),
                QPageSize::ExactMatch),
      QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
  QPainter painter;
  if (!painter.begin(&writer)) throw std::runtime_error("não foi possível gravar o arquivo " + path);
  PaintAll(painter, writer);
  // Ending the painter explicitly completes the PDF before its path goes to AcertaTamanhoPagina,
  // and lets a failure at this stage be reported.
  if (!painter.end()) throw std::runtime_error("não foi possível gravar o arquivo " + path);
  // The label printer feeds exactly the page it is given.
  AcertaTamanhoPagina(path, layout_.page.widthMm, layout_.page.heightMm);
}

QImage LabelDocument::RenderPage(int page, double dpi) const {
  const double dotsPerMm = dpi / 25.4;
  // Rounding up keeps the last partial pixel: 210 mm at 150 dpi is 1240.16, so the image is 1241
  // wide.
  QImage image(static_cast<int>(std::ceil(layout_.page.widthMm * dotsPerMm)),
               static_cast<int>(std::ceil(layout_.page.heightMm * dotsPerMm)), QImage::Format_RGB32);
  // PaintPage reads its scale from the image, so the resolution must be stored before the painter
  // is created. Otherwise the drawing would use the default resolution and not match the image
  // size.
  image.setDotsPerMeterX(static_cast<int>(std::lround(dotsPerMm * 1000)));
  image.setDotsPerMeterY(static_cast<int>(std::lround(dotsPerMm * 1000)));
  // A new QImage holds undefined pixels until it is filled.
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::TextAntialiasing);
  PaintPage(painter, page);
  return image;
}

}  // namespace packages::labels
