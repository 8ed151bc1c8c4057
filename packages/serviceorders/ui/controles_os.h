// Small builders and conversions the service-order edit form's files share:
// named edits and search buttons, the key filter of code, quantity and price
// edits, and the text of the order's values. UI thread only.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "packages/serviceorders/dm_os_simplificada.h"

class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;
class QWidget;

namespace packages::serviceorders::ui {

// The answer Yes of a question (Alerta).
inline constexpr int kSim = 6;

inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline std::string S(const QString& s) { return s.toStdString(); }
inline std::string T(const platform::db::Value& v) { return TdmOs_Simplificada::Texto(v); }

// An edit named `nome`; a read-only one takes no focus.
QLineEdit* Edit(QWidget* pai, const char* nome, bool somenteLeitura = false);
// A read-only grid of an order's lines named `nome`: code, description,
// quantity, unit price and total, a whole row selected at a time.
QTableWidget* GradeItens(QWidget* pai, const char* nome);
// A "..." search button named `nome`.
QToolButton* Pesquisa(QWidget* pai, const char* nome);
// The display formats of the order's values, shown with the Brazilian
// separators: totals, unit prices and payments "0.00" ("1234,50"); the
// amount paid ",0.00" and money in the grids "#,##0.00" ("1.234,50");
// quantities of services "0.000" and of parts "#,##0.000" ("2,000").
inline constexpr char kFormatoValor[] = "0.00";
inline constexpr char kFormatoMoeda[] = ",0.00";
inline constexpr char kFormatoValorGrade[] = "#,##0.00";
inline constexpr char kFormatoQtdeServico[] = "0.000";
inline constexpr char kFormatoQtdePeca[] = "#,##0.000";
// `valor` shown with display format `formato`.
QString Formata(double valor, const char* formato);

// Keys a code, quantity or price edit lets through; Esc presses Cancel.
class FiltroTeclas : public QObject {
 public:
  enum class Modo { kCodigo, kQuantidade, kPreco };
  FiltroTeclas(Modo modo, QPushButton* cancelar, std::function<bool()> fracionado, QObject* parent);

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  Modo modo_;
  QPushButton* cancelar_;
  std::function<bool()> fracionado_;
};

}  // namespace packages::serviceorders::ui
