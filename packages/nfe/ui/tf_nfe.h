// TfNfe ("Zozerirorad NF-e"): the emission module's main form. Lists the
// company's notes with filters, lets the clerk mark notes (check column,
// counter edtSelecionadas), colours rows by status and binds the actions on
// the marked notes to the emission road (send, query, print) and to the
// e-mail and export of notes. Runs the command mailbox's command from its
// command timer (ProcessadorComandosNfe) and holds the distribution view;
// the tool menu and the note-number filter live in their own classes.
// UI thread.
#pragma once

#include <QColor>
#include <memory>
#include <optional>
#include <vector>

#include "packages/common/package_module.h"
#include "packages/common/ui/host_objects.h"
#include "packages/common/ui/tf_basico.h"
#include "packages/nfe/dm_nfe.h"
#include "packages/nfe/email_nfe.h"
#include "packages/nfe/emissao_nfe.h"
#include "packages/nfe/lista_notas.h"
#include "packages/nfe/processador_comandos_nfe.h"
#include "packages/nfe/ui/busca_nota_fiscal.h"
#include "packages/nfe/impressao_evento.h"
#include "packages/nfe/ui/ferramentas_nfe.h"
#include "packages/nfe/ui/relatorio_gerencial.h"

class QDateEdit;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QRadioButton;
class QButtonGroup;
class QTimer;
class QSortFilterProxyModel;

namespace packages::nfe::ui {
class PainelNotasEmitidas;
}

namespace packages::nfe::ui {

class TfNfe : public packages::ui::TfBasico {
 public:
  explicit TfNfe(TFuncoes& funcoes, QWidget* parent = nullptr);
  ~TfNfe() override;

  TdmNfe& Dm() { return *dm_; }
  EmissaoNfe& Emissao() { return *emissao_; }
  EmailNfe& Email() { return *email_; }
  MenuFerramentas& Ferramentas() { return *ferramentas_; }
  // Where "Relatório Gerencial Nfe" loads its package (set as the host
  // creates the form).
  RelatorioGerencial& Relatorio() { return relatorio_; }
  BuscaNotaFiscal& BuscaNota() { return *buscaNota_; }

  // The filter panel as the controls hold it.
  FiltroNotas Filtro() const;
  // Lists the notes the filter asks for. Outside an open transaction the
  // first rows show at once and the rest come in while the window idles or
  // the grid scrolls (marked, with the counter blank until the last arrives);
  // inside one, or while a sort is chosen, every row is read at once.
  void AtualizaNotas();
  // The same with a filter of the caller's (the send pass lists its notes).
  void AtualizaNotas(const FiltroNotas& filtro);
  // Reads the rows the list still holds back, under a wait cursor: what
  // works on marked rows or on every row calls it first.
  void TerminaLeitura() const;
  void SelecionaNotas();
  // Makes the row of note `id` the grid's current one and shows its log in
  // the memo under the grid as the list holds it now (after a dialog wrote
  // to it); no such row read: the memo is emptied.
  void MostraLogDaNota(std::optional<int64_t> id);
  void HabilitaBotoes(int situacao);
  void LimparFiltro();
  void AddListaNota(const std::string& numero, const std::string& cliente);
  // Delete in the chosen-note list: the selected entry leaves the list.
  void DelListaNota();
  // Whether `janela` is a topmost window (kept above the others).
  static bool IsWindowOnTop(const QWidget* janela);
  // Enables or disables the filter panel and both bars together; disabled,
  // the list is frozen too (neither clicked nor repainted). Long actions run
  // with it off.
  void HabilitaPainel(bool habilitado);
  bool PainelHabilitado() const;
  // Keeps the panel off while it lives, also through a failure; nested
  // scopes leave it as the outer one wants.
  class PainelDesabilitado {
   public:
    explicit PainelDesabilitado(TfNfe& form) : form_(form), anterior_(form.PainelHabilitado()) {
      form_.HabilitaPainel(false);
    }
    ~PainelDesabilitado() { form_.HabilitaPainel(anterior_); }
    PainelDesabilitado(const PainelDesabilitado&) = delete;
    PainelDesabilitado& operator=(const PainelDesabilitado&) = delete;

   private:
    TfNfe& form_;
    bool anterior_;
  };
  // Toggles the mark of a row (the check column's click).
  void AlternaMarca(size_t linha);
  const std::vector<bool>& Marcas() const { return marcas_; }
  // The grid column of the check marks ("Selecione"), -1 while no list is open.
  int ColunaSelecao() const;
  std::vector<size_t> Marcadas() const;
  // Status colour of a row (invalid: the window colour).
  QColor CorLinha(size_t linha) const;
  // Sorts by a column as a title click does (again: descending; again: ascending).
  void OrdenaPorColuna(int coluna);

  void btnFiltrarClick();
  void btnLimparClick();
  void btnEnviarNfeClick();
  // "&Enviar NF-e" pressed by the clerk: the send pass, then what became of
  // each note (authorised with its protocol, or the reason it was not).
  // Openings by another package or a mailbox command take the pass alone.
  void EnviarEDizResultado();
  void btnConsultaNFeClick();
  // "&Cancelar NF-e": the cancellation dialog over the marked notes; the
  // list is reloaded and marked again afterwards (not under a mailbox command).
  void btnCancelarNfeClick();
  // "&Excluir NF-e": one marked note, not yet authorised, outside
  // contingency, goes to the deletion dialog; the list is reloaded afterwards.
  void btnExcluirNfeClick();
  void btnImprimirDanfeClick();
  void btnEmailNFeClick();
  void ExportarXMLTestes1Click();
  // "Xml" and "Pdf" (shown by a double click on "Selecionadas"): the marked
  // notes' files in the temporary folder, whose path is shown afterwards.
  void btnXMLClick();
  void btnPDFClick();

  // Whether the local clock is past the certificate's expiry (tests set it).
  void SetCertificadoVencido(bool vencido) { certificadoVencido_ = vencido; }
  bool CertificadoVencido() const { return certificadoVencido_; }

  // ---- Life of the form and the command mailbox ---------------------------------
  // Opening steps: list, certificate warnings, the opening list of notes; a
  // pending mailbox command starts the command timer instead of the filter.
  void FormShow() override;
  void FormClose() override;
  // Esc closes the distribution view when it is shown, else the form.
  void FormKeyPress(int key) override;
  // The distribution view's title: the base's title step, then its file tool.
  void Label1Click() override;
  // Closes the form about 10 ms after the running handler returns.
  void FecharForm();
  // Chooses and lists the notes whose numbers edtListaPedidos holds (";"),
  // each looked up as the number edit's "+" does; false when none of them
  // is a note of the company (the list is then left as it was).
  bool DisparaFiltro();
  // The command timer's tick: runs the pending command once and closes the
  // form for a recognised caller.
  void tmrProcessaComandosTimer();
  ProcessadorComandosNfe& Comandos() { return *comandos_; }
  // The distribution view (hidden until its tool-menu entry opens it).
  PainelNotasEmitidas& NotasEmitidas() { return *panelNotasEmitidas_; }
  // How many main forms of the module exist now in this process.
  static int Abertos();
  // Prints on the workstation's default printer, without preview.
  void UsaImpressoraPadrao();
  // Correction letters print on the workstation's default printer.
  void UsaImpressoraPadraoParaEventos();
  // Every DANFE goes as "<key>-nfe.pdf" into `pasta` instead of a printer.
  void UsaPastaPdf(const std::string& pasta);

 private:
  // Shows the list's fields in their order with their titles and formats.
  void MostraColunas();
  void AtualizaContador();
  // The list row of the grid's current index, if any.
  std::optional<size_t> LinhaAtual() const;
  void MostraLogNotaAtual();
  // Reads the certificate's expiry and takes from the buttons what an
  // expired one forbids, on every way the form opens; only the clerk's
  // opening from the menu is warned (`avisa`).
  void LeValidadeCertificado(bool avisa);
  BotoesNfe BotoesAtuais() const;
  void MostraBotoes(const BotoesNfe& botoes);
  // Marks the rows read from `primeira` on, after SelecionaNotas.
  void MarcaChegadas(size_t primeira);
  void GeraArquivos(bool pdf);
  template <typename Fn>
  void Acao(Fn&& fn);

  std::unique_ptr<TdmNfe> dm_;
  std::unique_ptr<EmissaoNfe> emissao_;
  std::unique_ptr<EmailNfe> email_;
  std::unique_ptr<ProcessadorComandosNfe> comandos_;
  std::unique_ptr<DestinoDanfe> impressora_;
  std::unique_ptr<DestinoDanfePdf> pastaPdf_;
  std::unique_ptr<DestinoEvento> impressoraEvento_;
  PainelNotasEmitidas* panelNotasEmitidas_;
  std::unique_ptr<QSortFilterProxyModel> ordem_;
  MenuFerramentas* ferramentas_ = nullptr;
  BuscaNotaFiscal* buscaNota_ = nullptr;
  RelatorioGerencial relatorio_;
  std::vector<bool> marcas_;
  bool certificadoVencido_ = false;
  // Rows that arrive are marked as SelecionaNotas marks (until the next list).
  bool marcarAoChegar_ = false;
  int colunaOrdem_ = -1;
  bool descendente_ = false;

  QFrame* pnlFiltro_;
  QLineEdit* edtSelecionadas_;
  QPlainTextEdit* mmoValidacao_;
  QLineEdit* edtListaPedidos_;
  QLineEdit* edtNotaFiscal_;
  QLineEdit* edtDesc_Nota_;
  QListWidget* lstAgrupadoNota_;
  // Cadastro, Emissão, Saída: start and end; the minimum date reads as empty.
  QDateEdit* datas_[6];
  QButtonGroup* rdgSituacaoNota_;
  QMenu* pmOpcoes_Notas_;
  QTimer* tmrFoco_;
  QTimer* tmrFechar_;
  QTimer* tmrProcessaComandos_;
};

// Host slots the module reads when its form is created: "DestinoDanfe"
// (a DestinoDanfe* where the DANFE goes; without it the workstation's
// default printer, when there is one), "PastaDanfePdf" (a std::string: the
// folder a host without a printer sends the DANFE to as PDF files, used when
// no "DestinoDanfe" is given) and "AposConfigurarNFe" (a
// std::function<void(nfe::TFiscalNFe&)> run after each configuration of the
// component, for the authority and certificate a host or test chooses).
inline constexpr char kSlotDestinoDanfe[] = "DestinoDanfe";
inline constexpr const char* kSlotPastaDanfePdf = packages::ui::kPastaDanfePdf;
inline constexpr char kSlotAposConfigurarNFe[] = "AposConfigurarNFe";
// Applies those slots of `mainForm` to `form`.
void ConfiguraPeloHost(TfNfe& form, QWidget* mainForm);

// Adds the form class "TfNfe" to the package's registry.
void Register(packages::PackageRegistry& registry);

}  // namespace packages::nfe::ui
