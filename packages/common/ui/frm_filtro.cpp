/*
 * Builds the filter dialog, runs it modally and turns its rows into a list of conditions. Each row
 * pairs a column box and an operator box, whose item data carry the field name and the enum value,
 * with a text box. The rows are first filled from the conditions in force and read back only after
 * the dialog is accepted. Applying and clearing both accept it, and a local flag tells them apart.
 */
#include "packages/common/ui/frm_filtro.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace packages::ui {

namespace {

// The order here is the order in the operator box, and the first one is what an untouched row
// starts with.
constexpr OperadorFiltro kOperadores[] = {OperadorFiltro::kContem,       OperadorFiltro::kComecaCom,
                                          OperadorFiltro::kIgual,        OperadorFiltro::kDiferente,
                                          OperadorFiltro::kMaiorOuIgual, OperadorFiltro::kMenorOuIgual};

// A string_view need not end in a null, so the length is passed along.
QString QDeUtf8(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

std::optional<std::vector<CondicaoFiltro>> TfrmFiltro::Pede(QWidget* parent, const std::vector<ColunaVisivel>& colunas,
                                                            const std::vector<CondicaoFiltro>& atuais,
                                                            const std::function<void(QDialog& janela)>& onShown) const {
  QDialog janela(parent);
  janela.setObjectName("frmFiltro");
  janela.setWindowTitle("Filtrar a lista");
  auto* layout = new QVBoxLayout(&janela);
  layout->addWidget(new QLabel("Mostrar só as linhas em que:", &janela));
  auto* grade = new QGridLayout;
  struct Linha {
    QComboBox* campo;
    QComboBox* operador;
    QLineEdit* valor;
  };
  std::vector<Linha> linhas;
  for (int i = 0; i < kCondicoes; ++i) {
    Linha l{new QComboBox(&janela), new QComboBox(&janela), new QLineEdit(&janela)};
    const QString n = QString::number(i + 1);
    l.campo->setObjectName("cmbCampo" + n);
    l.operador->setObjectName("cmbOperador" + n);
    l.valor->setObjectName("edtValor" + n);
    l.valor->setMaxLength(200);
    // The empty item data marks a row as unused; the reading loop skips it by that and not by the
    // caption.
    l.campo->addItem("(nenhum)", QString());
    for (const ColunaVisivel& c : colunas) l.campo->addItem(c.titulo, QString::fromStdString(c.campo));
    for (OperadorFiltro op : kOperadores) l.operador->addItem(QDeUtf8(NomeOperador(op)), static_cast<int>(op));
    // Rows beyond the given conditions keep their defaults: with one condition, rows 2 and 3 stay
    // at "(nenhum)". Conditions past kCondicoes get no row and so are not in the result.
    if (static_cast<size_t>(i) < atuais.size()) {
      const CondicaoFiltro& c = atuais[static_cast<size_t>(i)];
      // findData gives -1 for a column that is no longer visible; max turns that into index 0,
      // "(nenhum)", and applying then drops the condition.
      l.campo->setCurrentIndex(std::max(0, l.campo->findData(QString::fromStdString(c.campo))));
      l.operador->setCurrentIndex(std::max(0, l.operador->findData(static_cast<int>(c.operador))));
      l.valor->setText(QString::fromStdString(c.valor));
    }
    if (i > 0) grade->addWidget(new QLabel("e", &janela), i, 0);
    grade->addWidget(l.campo, i, 1);
    grade->addWidget(l.operador, i, 2);
    grade->addWidget(l.valor, i, 3);
    linhas.push_back(l);
  }
  grade->setColumnStretch(3, 1);
  layout->addLayout(grade);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  auto* btnAplicar = new QPushButton("&Aplicar", &janela);
  btnAplicar->setObjectName("btnAplicarFiltro");
  btnAplicar->setDefault(true);
  auto* btnLimpar = new QPushButton("&Limpar filtro", &janela);
  btnLimpar->setObjectName("btnLimparFiltro");
  auto* btnCancelar = new QPushButton("&Cancelar", &janela);
  btnCancelar->setObjectName("btnCancelarFiltro");
  for (QPushButton* b : {btnAplicar, btnLimpar, btnCancelar}) botoes->addWidget(b);
  layout->addLayout(botoes);
  janela.resize(640, janela.sizeHint().height());

  bool limpar = false;
  QObject::connect(btnAplicar, &QPushButton::clicked, &janela, &QDialog::accept);
  QObject::connect(btnLimpar, &QPushButton::clicked, &janela, [&] {
    limpar = true;
    janela.accept();
  });
  QObject::connect(btnCancelar, &QPushButton::clicked, &janela, &QDialog::reject);
  linhas.front().campo->setFocus();
  // The zero timer fires once exec runs its event loop. Capturing by reference holds because exec
  // returns before these locals go.
  if (onShown) QTimer::singleShot(0, &janela, [&] { onShown(janela); });
  if (janela.exec() != QDialog::Accepted) return std::nullopt;
  std::vector<CondicaoFiltro> condicoes;
  // Clearing ignores whatever the rows still say. Applying with no usable row gives the same empty
  // list.
  if (limpar) return condicoes;
  for (const Linha& l : linhas) {
    const std::string campo = l.campo->currentData().toString().toStdString();
    const std::string valor = l.valor->text().trimmed().toStdString();
    // A row counts only with both a column and a non-blank value. With " ana " in row 1,
    // "(nenhum)" in row 2 and only spaces in row 3, the result is one condition with the value
    // "ana".
    if (campo.empty() || valor.empty()) continue;
    condicoes.push_back({campo, static_cast<OperadorFiltro>(l.operador->currentData().toInt()), valor,
                         l.campo->currentText().toStdString()});
  }
  return condicoes;
}

}  // namespace packages::ui
