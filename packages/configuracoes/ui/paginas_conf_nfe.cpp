/*
 * Fills the pages of the NF-e tab with data-aware controls, each tied to its column by name.
 * Formulario gets the page from PaginaNfe and returns a form layout, placed either straight on the
 * page or inside a new group box. Each block then asks that layout for its parent widget and makes
 * it the owner of the controls. No signal is connected here and no row is touched; loading and
 * storing work later through the column names, so a wrong name would detach a control from its
 * setting.
 */
#include "packages/configuracoes/ui/paginas_conf_nfe.h"
#include "packages/configuracoes/ui/controles_conf.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

#include "packages/common/ui/data_aware.h"
#include "packages/configuracoes/ui/painel_nfe.h"

namespace packages::configuracoes::ui {

namespace pui = packages::ui;

namespace {

// A tamanho of 0 leaves Qt's default length, and a null padrao means no validator. The validator
// restricts typing but not setText, so a loaded value that breaks the pattern is still shown. It
// is a child of the edit and is deleted with it.
pui::DbEdit* Edit(const char* campo, const char* nome, QWidget* dono, int tamanho = 0, const char* padrao = nullptr) {
  auto* edit = Nomeado(new pui::DbEdit(campo, dono), nome);
  if (tamanho > 0) edit->setMaxLength(tamanho);
  if (padrao != nullptr) edit->setValidator(new QRegularExpressionValidator(QRegularExpression(padrao), edit));
  return edit;
}

// The echo mode changes the display alone: text() still returns the real characters, not the dots.
pui::DbEdit* Segredo(const char* campo, const char* nome, QWidget* dono, int tamanho) {
  auto* edit = Edit(campo, nome, dono, tamanho);
  edit->setEchoMode(QLineEdit::Password);
  return edit;
}

// A form appended to the page `nome` of the standard set, inside a group
// when `grupo` names one.
QFormLayout* Formulario(QTabWidget* paginas, const char* nome, const char* grupo = nullptr,
                        const char* nomeGrupo = nullptr) {
  // Calling this again for the same page adds below what is already there, which is how one page
  // gets both a plain form and a group.
  QVBoxLayout* pagina = PaginaNfe(paginas, nome);
  if (grupo == nullptr) {
    auto* f = new QFormLayout;
    // The layout must be attached before it is returned: until then its parentWidget() is null,
    // and callers use that as the owner of their controls.
    pagina->addLayout(f);
    return f;
  }
  auto* caixa = Nomeado(new QGroupBox(Q(grupo), pagina->parentWidget()), nomeGrupo);
  pagina->addWidget(caixa);
  // Installed on the group box, so here parentWidget() gives the box and the controls become its
  // children.
  return new QFormLayout(caixa);
}

}  // namespace

void MontaPaginasConfNfe(QTabWidget* paginas) {
  {
    QFormLayout* f = Formulario(paginas, "tabWebService");
    QWidget* aba = f->parentWidget();
    // The pattern takes zero to two letters in either case, so the box can be left empty.
    f->addRow(Q("UF Destino"), Edit("CNFE_UF_WS", "edtUfWs", aba, 2, "[A-Za-z]{0,2}"));
    // Each pair holds a caption and the value stored for it. The stored value is not the position:
    // the first button stores 1 and the second 2.
    f->addRow(Nomeado(new pui::DbRadioGroup("CNFE_AMBIENTE", Q("&Ambiente de Destino"),
                                            {{Q("Produção"), "1"}, {Q("Homologação"), "2"}}, aba),
                      "rdgAmbiente"));
    // Saved rows hold these values, so a caption can change freely, but giving 0 or 1 to another
    // choice would change the meaning of existing rows.
    f->addRow(Nomeado(new pui::DbRadioGroup("CNFE_VERSAO_PROTOCOLO", Q("Protocolo"),
                                            {{Q("Versão 3.1"), "0"}, {Q("Versão 4.0"), "1"}}, aba),
                      "rdgProtocolo"));
    f->addRow(new pui::DbCheckBox("CNFE_VISUALIZA_WS", Q("Visualizar Mensagem WebService"), aba));
    // Second call for this page: the proxy group lands below the form built above.
    QFormLayout* proxy = Formulario(paginas, "tabWebService", "&Proxy", "grpProxy");
    QWidget* grupo = proxy->parentWidget();
    proxy->addRow(Q("Host"), Edit("CNFE_PROXY_HOST", "edtProxyHost", grupo, 100));
    proxy->addRow(Q("Porta"), Edit("CNFE_PROXY_PORTA", "edtProxyPorta", grupo, 8, "[0-9]*"));
    proxy->addRow(Q("Usuário"), Edit("CNFE_PROXY_USUARIO", "edtProxyUsuario", grupo, 50));
    proxy->addRow(Q("Senha"), Segredo("CNFE_PROXY_SENHA", "edtProxySenha", grupo, 60));
  }
  {
    QFormLayout* f = Formulario(paginas, "tabEmailNfe");
    QWidget* aba = f->parentWidget();
    f->addRow(Q("Assunto"), Edit("CNFE_EMAIL_ASSUNTO", "edtEmailAssunto", aba, 100));
    f->addRow(Q("Mensagem "), Edit("CNFE_EMAIL_MENSAGEM", "edtEmailMensagem", aba, 1000));
    f->addRow(new pui::DbCheckBox("CNFE_EMAIL_COPIA_EMITENTE", Q("Cópia E-mail para Emitente"), aba));
    f->addRow(Nomeado(new pui::DbRadioGroup("CNFE_EMAIL_TIPO_ANEXO", Q("Tipo de Anexo"),
                                            {{Q("XML"), "0"}, {Q("PDF"), "1"}, {Q("Ambos"), "2"}}, aba),
                      "rdgTipoAnexo"));
  }
  {
    // The emitter's taxation, below its registration data.
    QFormLayout* f = Formulario(paginas, "tabEmitente");
    QWidget* aba = f->parentWidget();
    f->addRow(new pui::DbRadioGroup("CNFE_REGIME_TRIBUTARIO", Q("&Regime Tributário"),
                                    {{Q("Normal  "), "0"}, {Q("Simples"), "1"}}, aba));
    // The third-party set binds an edit to this same column, as it does for the environment and
    // the tax regime. The two sets therefore have to be synchronised through the row when the user
    // switches between them.
    f->addRow(Q(" &ICMS / Base Icms "),
              Nomeado(new pui::DbCalcEdit("CNFE_ALIQ_ICMS", 2, ",0.00%", aba), "edtAliqIcms"));
    f->addRow(Q(" &FCP "), Nomeado(new pui::DbCalcEdit("CNFE_FCP", 2, ",0.00%", aba), "edtFcp"));
    // The special ISSQN regimes of the NF-e, in the layout's order.
    f->addRow(Nomeado(new pui::DbRadioGroup("CNFE_REGIME_TRIBUTARIO_ISSQN", Q(" Regime Tributário ISS&QN "),
                                            {{Q("Nenhum"), "0"},
                                             {Q("Microempresa Municipal"), "1"},
                                             {Q("Estimativa"), "2"},
                                             {Q("Sociedade de Profissionais"), "3"},
                                             {Q("Cooperativa"), "4"},
                                             {Q("MEI - Simples Nacional"), "5"},
                                             {Q("ME EPP - Simples Nacional"), "6"}},
                                            aba),
                      "rdgRegimeIssqn"));
    // The captions run against the values here: the first button stores 1 and the second 0, so the
    // position must not be used as the value.
    f->addRow(new pui::DbRadioGroup("CNFE_RATEIO_ISSQN", Q("Ind. Rat. ISSQN"), {{Q("Sim"), "1"}, {Q("Não"), "0"}},
                                    aba));
  }
  {
    // This page and the three after it are sub-tabs of the general page, yet they are requested by
    // object name in the same way.
    QFormLayout* f = Formulario(paginas, "tabNfe");
    f->addRow(new pui::DbRadioGroup("CNFE_TIPO_DANFE", Q("&Tipo Danfe"), {{Q("Retrato"), "0"}, {Q("Paisagem"), "1"}},
                                    f->parentWidget()));
  }
  {
    QFormLayout* f = Formulario(paginas, "tabNfce");
    QWidget* aba = f->parentWidget();
    f->addRow(Q("Id. Token"), Edit("CNFE_NFCE_IDTOKEN", "edtIdToken", aba, 10));
    // Password echo, as for the proxy password, because this code is a secret.
    f->addRow(Q("Código de Segurança - CSC"), Segredo("CNFE_NFCE_TOKEN", "edtCsc", aba, 50));
    f->addRow(Q("Valor Máximo NFC-e"),
              Nomeado(new pui::DbCalcEdit("CNFE_NFCE_VALOR_MAX", 2, "R$ ,0.00", aba), "edtNfceValorMax"));
    f->addRow(Q("Valor Máximo NFC-e sem CPF"),
              Nomeado(new pui::DbCalcEdit("CNFE_NFCE_VALOR_MAX_SEM_CPF", 2, "R$ ,0.00", aba), "edtNfceValorMaxSemCpf"));
  }
  {
    QFormLayout* f = Formulario(paginas, "tabSat");
    f->addRow(Q("Chave Acesso Validador"),
              Edit("CNFE_VPE_CHAVE_ACESSO_VALIDADOR", "edtChaveValidador", f->parentWidget(), 100));
  }
  {
    QFormLayout* f = Formulario(paginas, "tabRespTecnico");
    QWidget* aba = f->parentWidget();
    f->addRow(new pui::DbCheckBox("CNFE_RESP_TEC_FLG_INFORMAR", Q("Informar responsável técnico"), aba));
    f->addRow(Q("Código CSRT"), Edit("CNFE_RESP_TEC_IDCSRT", "edtIdCsrt", aba, 9, "[0-9]*"));
    f->addRow(Q("Hash CSRT"), Segredo("CNFE_RESP_TEC_HASHCSRT", "edtHashCsrt", aba, 50));
    // Bare digits, 14 being the full length of a CNPJ; the pattern refuses dots, slash and hyphen,
    // which would otherwise use up the limit.
    f->addRow(Q("CNPJ"), Edit("CNFE_RESP_TEC_CNPJ", "edtRespTecCnpj", aba, 14, "[0-9]*"));
    f->addRow(Q("Contato"), Edit("CNFE_RESP_TEC_CONTATO", "edtRespTecContato", aba, 60));
    f->addRow(Q("Email"), Edit("CNFE_RESP_TEC_EMAIL", "edtRespTecEmail", aba, 60));
    // Area code and number together in bare digits; spaces, brackets and hyphens are refused.
    f->addRow(Q("Telefone (DDD+Numero)"), Edit("CNFE_RESP_TEC_FONE", "edtRespTecFone", aba, 14, "[0-9]*"));
  }
}

}  // namespace packages::configuracoes::ui
