#include "packages/serviceorders/ui/data_opcional.h"

#include <QDate>
#include <QDateEdit>

namespace packages::serviceorders::ui {

QDateEdit* DataOpcional(QWidget* pai, const char* nome) {
  auto* d = new QDateEdit(pai);
  d->setObjectName(nome);
  // The first day the edit allows is the day the database calls "no date";
  // it is shown as a blank.
  d->setMinimumDate(QDate(1899, 12, 30));
  d->setSpecialValueText(" ");
  d->setDisplayFormat("dd/MM/yyyy");
  d->setDate(d->minimumDate());
  return d;
}

void MostraData(QDateEdit* edit, const platform::db::Value& valor) {
  if (valor.IsNull()) return LimpaData(edit);
  const platform::DateTimeParts p = platform::DecodeDateTime(valor.AsTimestamp().value);
  edit->setDate(QDate(p.year, p.month, p.day));
}

void LimpaData(QDateEdit* edit) { edit->setDate(edit->minimumDate()); }

platform::TDateTime DataDigitada(const QDateEdit* edit) {
  if (edit->date() <= edit->minimumDate()) return 0;
  const QDate d = edit->date();
  return platform::EncodeDateTime(d.year(), d.month(), d.day());
}

}  // namespace packages::serviceorders::ui
