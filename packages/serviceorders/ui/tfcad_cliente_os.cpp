#include "packages/serviceorders/ui/tfcad_cliente_os.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "packages/common/ui/host_objects.h"
#include "packages/serviceorders/dm_os_simplificada.h"

namespace packages::serviceorders::ui {

namespace db = platform::db;
using db::Value;

namespace {

QLineEdit* Edit(QWidget* pai, const char* nome) {
  auto* e = new QLineEdit(pai);
  e->setObjectName(nome);
  return e;
}

std::string Texto(const QLineEdit* e) { return e->text().trimmed().toStdString(); }

Value TextoOuNulo(const QLineEdit* e) {
  const std::string t = Texto(e);
  return t.empty() ? Value() : Value(t);
}

}  // namespace

Tfcad_cliente_os::Tfcad_cliente_os(QWidget* mainForm)
    : TfCadastro(mainForm), f_(packages::ui::FuncBasico(mainForm)) {
  setObjectName("fcad_cliente_os");
  setWindowTitle("Cadastro de Cliente");
  SetFuncCadastro(&f_);
  QWidget* aba = tabCadastro();
  auto* form = new QFormLayout;
  edtParametros_ = Edit(aba, "edtParametros");
  edtParametros_->setVisible(false);
  packages::ui::SetTag(edtParametros_, packages::ui::kTagParametros);
  edtRazao_ = Edit(aba, "edtRazao");
  edtCPF_ = Edit(aba, "edtCPF");
  edtData_Nasc_ = new QDateEdit(aba);
  edtData_Nasc_->setObjectName("edtData_Nasc");
  edtData_Nasc_->setMinimumDate(QDate(1899, 12, 30));
  edtData_Nasc_->setSpecialValueText(" ");
  edtData_Nasc_->setDate(edtData_Nasc_->minimumDate());
  edtEndereco_ = Edit(aba, "edtEndereco");
  edtBairro_ = Edit(aba, "edtBairro");
  edtNumero_ = Edit(aba, "edtNumero");
  edtCod_Cidade_ = Edit(aba, "edtCod_Cidade");
  edtCidade_ = Edit(aba, "edtCidade");
  edtCidade_->setReadOnly(true);
  edtDDD_Res_ = Edit(aba, "edtDDD_Res");
  edtTel_Res_ = Edit(aba, "edtTel_Res");
  edtDDD_Cel_ = Edit(aba, "edtDDD_Cel");
  edtCel_ = Edit(aba, "edtCel");
  edtDDD_Com_ = Edit(aba, "edtDDD_Com");
  edtTel_Com_ = Edit(aba, "edtTel_Com");
  edtCep_Pesquisa_ = Edit(aba, "edtCep_Pesquisa");
  btnPesquisar_ = new QPushButton("Pesquisar", aba);
  btnPesquisar_->setObjectName("btnPesquisar");
  auto par = [aba](QWidget* a, QWidget* b) {
    auto* linha = new QHBoxLayout;
    linha->addWidget(a);
    linha->addWidget(b);
    auto* w = new QWidget(aba);
    w->setLayout(linha);
    return w;
  };
  form->addRow("Nome", edtRazao_);
  form->addRow("Cpf", edtCPF_);
  form->addRow("Dt. Nascimento", edtData_Nasc_);
  form->addRow(" Pesquisar CEP ", par(edtCep_Pesquisa_, btnPesquisar_));
  form->addRow("&Endereço", edtEndereco_);
  form->addRow("&Nrº", edtNumero_);
  form->addRow("&Bairro", edtBairro_);
  form->addRow("Cód. Cid&ade", par(edtCod_Cidade_, edtCidade_));
  form->addRow("Nº Tel. Residêncial", par(edtDDD_Res_, edtTel_Res_));
  form->addRow("Nº Tel. Celular", par(edtDDD_Cel_, edtCel_));
  form->addRow("Nº Tel. Comercial", par(edtDDD_Com_, edtTel_Com_));
  LayoutCadastro()->addLayout(form);
  LayoutCadastro()->addWidget(edtParametros_);
  QObject::connect(btnPesquisar_, &QPushButton::clicked, this, [this] { btnPesquisarClick(); });
  QObject::connect(edtCod_Cidade_, &QLineEdit::editingFinished, this, [this] { edtCod_CidadeExit(); });
}

Tfcad_cliente_os::~Tfcad_cliente_os() = default;

bool Tfcad_cliente_os::Chamado() const { return !edtParametros_->text().isEmpty(); }

void Tfcad_cliente_os::FormShow() {
  if (!f_.WindowsParams().empty()) edtParametros_->setText(QString::fromStdString(f_.WindowsParams()));
  if (!cep_) cep_ = LeConfiguracaoCep(f_.Registro());
  dm_ = std::make_unique<Tdmcad_cliente>(f_);
  const std::string campo1 = TFuncoes::Buscar_Coluna(edtParametros_->text().toStdString(), 1);
  dm_->SetintClie_ID(TdmOs_Simplificada::Inteiro(Value(campo1)));
  try {
    dm_->Abre();
  } catch (const std::exception& e) {
    f_.Alerta(e.what(), platform::kAlertaErro);
  }
  SetPrimeiroControle(edtRazao_);
  TfCadastro::FormShow();
  MostraDados();
}

void Tfcad_cliente_os::MostraDados() {
  auto t = [](const db::DataSet& ds, const char* campo) {
    return QString::fromStdString(ds.RowCount() ? TdmOs_Simplificada::Texto(ds.Get(0, campo)) : "");
  };
  edtRazao_->setText(t(dm_->cdsCliente, "CLIE_RAZAO_SOCIAL"));
  edtCPF_->setText(t(dm_->cdsCliente, "CLIE_CNPJ"));
  edtEndereco_->setText(t(dm_->cdsEnderecoCliente, "CLEN_ENDERECO"));
  edtBairro_->setText(t(dm_->cdsEnderecoCliente, "CLEN_BAIRRO"));
  edtNumero_->setText(t(dm_->cdsEnderecoCliente, "CLEN_NUMERO"));
  edtCod_Cidade_->setText(t(dm_->cdsEnderecoCliente, "CLEN_GENE_ID_CIDADE"));
  edtCidade_->setText(t(dm_->cdsEnderecoCliente, "CIDADE"));
  edtDDD_Res_->setText(t(dm_->cdsTel_Res, "CLIT_DDD"));
  edtTel_Res_->setText(t(dm_->cdsTel_Res, "CLIT_NUMERO"));
  edtDDD_Cel_->setText(t(dm_->cdsTel_Cel, "CLIT_DDD"));
  edtCel_->setText(t(dm_->cdsTel_Cel, "CLIT_NUMERO"));
  edtDDD_Com_->setText(t(dm_->cdsTel_Com, "CLIT_DDD"));
  edtTel_Com_->setText(t(dm_->cdsTel_Com, "CLIT_NUMERO"));
}

void Tfcad_cliente_os::LeDados() {
  auto& c = dm_->cdsCliente;
  const size_t l = c.Edit(0);
  c.Set(l, "CLIE_RAZAO_SOCIAL", TextoOuNulo(edtRazao_));
  c.Set(l, "CLIE_CNPJ", TextoOuNulo(edtCPF_));
  const QDate nasc = edtData_Nasc_->date();
  c.Set(l, "CLIE_DTA_ANIVERSARIO",
        nasc == edtData_Nasc_->minimumDate()
            ? Value()
            : Value(db::Timestamp{platform::EncodeDateTime(nasc.year(), nasc.month(), nasc.day())}));
  auto& e = dm_->cdsEnderecoCliente;
  const size_t le = e.Edit(0);
  e.Set(le, "CLEN_ENDERECO", TextoOuNulo(edtEndereco_));
  e.Set(le, "CLEN_BAIRRO", TextoOuNulo(edtBairro_));
  const std::string numero = TFuncoes::SomenteNumeros(Texto(edtNumero_));
  e.Set(le, "CLEN_NUMERO", numero.empty() ? Value() : Value(TdmOs_Simplificada::Inteiro(Value(numero))));
  struct Tel {
    db::DataSet* ds;
    QLineEdit* ddd;
    QLineEdit* numero;
  };
  for (const Tel& tel : {Tel{&dm_->cdsTel_Res, edtDDD_Res_, edtTel_Res_}, Tel{&dm_->cdsTel_Cel, edtDDD_Cel_, edtCel_},
                         Tel{&dm_->cdsTel_Com, edtDDD_Com_, edtTel_Com_}}) {
    const size_t lt = tel.ds->Edit(0);
    tel.ds->Set(lt, "CLIT_DDD", TextoOuNulo(tel.ddd));
    const std::string n = TFuncoes::SomenteNumeros(Texto(tel.numero));
    tel.ds->Set(lt, "CLIT_NUMERO", n.empty() ? Value() : Value(n));
  }
}

void Tfcad_cliente_os::btnPesquisarClick() {
  if (!dm_ || !cep_) return;
  LeDados();
  if (dm_->PesquisaCep(TFiscalCEP(*cep_), Texto(edtCep_Pesquisa_))) {
    MostraDados();
    edtCep_Pesquisa_->clear();
  }
}

void Tfcad_cliente_os::edtCod_CidadeExit() {
  if (!dm_) return;
  dm_->PreencheCidade(Texto(edtCod_Cidade_));
  edtCidade_->setText(QString::fromStdString(TdmOs_Simplificada::Texto(dm_->cdsEnderecoCliente.Get(0, "CIDADE"))));
}

void Tfcad_cliente_os::btnOKClick() {
  if (!dm_) return;
  LeDados();
  const bool novo = dm_->Novo();
  if (!dm_->Grava()) return;
  const std::string id = TdmOs_Simplificada::Texto(dm_->cdsCliente.Get(0, "CLIE_ID"));
  if (Chamado()) {
    edtParametros_->setText(QString::fromStdString(id));
    f_.SetWindowsReturn(id);
    accept();
    return;
  }
  if (novo) {
    // Ready for the next customer.
    dm_->SetintClie_ID(0);
    dm_->Abre();
    MostraDados();
    return;
  }
  accept();
}

}  // namespace packages::serviceorders::ui
