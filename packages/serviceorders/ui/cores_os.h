// The colours of the service-order list: the state column shows the phase
// over the colour of the order's state, the invoice column the invoice's
// number over the colour of its state (hidden while there is no invoice
// worth showing). The legend of the filter panel uses the state colours.
// UI thread only.
#pragma once

#include <QColor>
#include <QString>
#include <QStyledItemDelegate>
#include <optional>
#include <string_view>

#include "platform/db/data_set.h"

namespace packages::serviceorders::ui {

struct CorCelula {
  QColor fundo;
  QColor texto;
  std::optional<QString> conteudo;  // replaces the cell's text when set
};

// Background of an order state 0..4; invalid for any other.
QColor CorEstadoOS(int estado);
// How cell (`linha`, `campo`) of the order list is drawn; nullopt: as usual.
std::optional<CorCelula> CorGradeOS(const platform::db::DataSet& lista, size_t linha, std::string_view campo);

// Draws the list's cells with CorGradeOS, in bold where it applies, on the
// selected row as on the others.
class DelegadoCoresOS : public QStyledItemDelegate {
 public:
  DelegadoCoresOS(const platform::db::DataSet& lista, QObject* parent) : QStyledItemDelegate(parent), lista_(lista) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  const platform::db::DataSet& lista_;
};

}  // namespace packages::serviceorders::ui
