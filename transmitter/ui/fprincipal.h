// TFPrincipal: uplinker's main window. Picks the company to work for, shows
// the day's counters, embeds one auxiliary window at a time in `panelForms`,
// carries the service switches (the live state of the services, started and
// stopped through OrquestradorServicos), lives in the notification area when
// minimised and closes the program in an orderly way. Every control keeps the
// component name the other windows and the tests look it up by. The window
// works with the data module's helper (funcBasico) and never frees a worker
// itself. User-interface thread only.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/dialogs.h"
#include "platform/desktop/memory_trim.h"
#include "platform/desktop/tray_icon.h"
#include "platform/desktop/url_opener.h"
#include "transmitter/core/dm_zozerirorad.h"
#include "transmitter/core/orquestrador_servicos.h"

namespace transmitter {

inline constexpr char kTituloAplicacao[] = "Zozerirorad Varejon";
inline constexpr char kSiteProduto[] = "https://www.varejon.com.br";

// What the window works with besides the data module; all must outlive it.
struct ServicosPrincipal {
  platform::Dialogs* dialogs = nullptr;
  platform::TrayIcon* tray = nullptr;
  platform::MemoryTrimmer* memoria = nullptr;
  platform::UrlOpener* navegador = nullptr;
  FabricasWorkers fabricas;
  std::string siteProduto = kSiteProduto;
  // Each sender's hold (see ConfigOrquestrador); empty: none.
  std::function<std::string(Servico servico)> tomarFila;
  std::function<void(Servico servico)> liberarFila;
  std::function<bool(Servico servico)> filaTomada;
  // Runs when the close has been confirmed, before the wait for the workers:
  // the dialogs stop serving worker threads, so none of them keeps the
  // program open behind a message nobody will answer.
  std::function<void()> aoEncerrar;
};

// The banner's words on a database where no company has fiscal settings yet.
inline constexpr char kSemConfiguracaoFiscal[] =
    "Nenhuma empresa tem as configurações fiscais (NF-e e NFC-e) ainda, e sem elas não há notas a transmitir: "
    "cadastre-as no frontdesk, em Configurações do Sistema (dados fiscais e certificado), e abra o uplinker de novo.";

class TFPrincipal : public QWidget, public PainelServicos {
 public:
  // FormCreate: logs "#iniciando#", then either the connection error (alert,
  // tmrFechar) or "#dbok#" and the company choice.
  TFPrincipal(TDmZozerirorad& dm, ServicosPrincipal servicos);
  ~TFPrincipal() override;

  shared::TFuncoes& funcBasico() { return dm_.funcLocal(); }
  OrquestradorServicos& Orquestrador() { return *orquestrador_; }
  // The embedded window, or null.
  QWidget* FormFilho() const { return formFilho_; }
  bool NaBandeja() const { return naBandeja_; }

  // Menu dispatcher: closes the embedded window, then embeds the window of
  // every key the name holds ("Dashboard", "Remocao", "Log", "Config").
  void ExecutarMenu(const QString& nome);
  void MinimizarBandeja();
  void RestaurarBandeja();
  // Closes without asking (the session is ending): logs "#fechando#", stops
  // every worker and waits for them, then ends the message loop.
  void EncerrarSemPerguntar();

  // PainelServicos
  bool Ligado(Servico servico) const override;
  void Ligar(Servico servico, bool ligado) override;
  void HabilitarEstatistica() override;
  void ProcessarMensagens() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ConstruirTela();
  QLabel* ItemMenu(QWidget* coluna, const char* img, const char* lbl, const QString& texto);
  QCheckBox* Switch(const char* nome, const QString& texto);
  QTimer* Timer(const char* nome, int intervalo);
  QLabel* Contador(const char* nome, const char* legenda, QWidget* pai);

  void FormCreate();
  void FormShow();
  int CarregarEmpresas(int id);
  // Selects the company with that id (none when there is none).
  void SelecionarEmpresa(int32_t id);
  void AplicarEmpresa();
  // The switches and counters of the services active for the chosen company.
  void MostrarServicosDaEmpresa();
  void CarregarLogo();
  void cmbEmpresasSelect();
  bool AbrirFormFilho(const char* classe, const QString& titulo);
  void FecharFormFilho();
  void FormKeyPress();
  // The service switches' on- and off-events (each raised only when the
  // switch's state changes, by the user or by code).
  void chkEnvioNfceOn();
  void chkEnvioNfceOff();
  void chkSincronismoOmieOn();
  void chkSincronismoOmieOff();
  void chkEnvioSaibOn();
  void chkEnvioSaibOff();
  void chkSincronismoDashboardOn();
  void chkSincronismoDashboardOff();
  // Connects a switch's toggled signal to its on- and off-event.
  void LigarEventos(QCheckBox* chk, void (TFPrincipal::*on)(), void (TFPrincipal::*off)());
  // The click of every menu image and label: the component's name holds the menu key.
  void lblDashboardClick(const QString& nome);
  // Hover of the menu column: the panel that holds the entry gets a soft bevel.
  void lblRemocaoFilaMouseEnter(QWidget* entrada);
  void lblRemocaoFilaMouseLeave(QWidget* entrada);
  void trayDblClick();
  void ApplicationEvents1Minimize();
  // The close question; true when the close may go on.
  bool FormCloseQuery();
  // What holds the NFC-e worker back (empty: nothing, or no worker).
  std::string AvisoNfce() const;
  // What the banner says: the NFC-e worker's word, an Omie deposit whose record
  // was not kept, an unreadable counters file and the run-time files refused
  // for what stands under their names.
  std::string AvisoBanner() const;
  // What holds the Omie sales sender back (empty: nothing, or no sender).
  std::string AvisoOmie() const;
  // What holds the NFC-e cancellations back (empty: nothing, or no worker).
  std::string AvisoCancelamentosNfce() const;
  void MostrarAvisoNfce();

  void tmrEstatisticaTimer();
  void tmrFecharTimer();
  void tmrMinimizarTimer();
  void tmrIniciarEnvioTimer();
  void tmrLimparMemoriaTimer();
  void tmrForcarSincronismoTimer();
  void FinalizarAplicacao();

  TDmZozerirorad& dm_;
  ServicosPrincipal servicos_;
  std::unique_ptr<OrquestradorServicos> orquestrador_;
  QPointer<QWidget> formFilho_;
  bool naBandeja_ = false;
  // No company has fiscal settings yet: the banner says so and where to enter them.
  bool semConfiguracaoFiscal_ = false;
  bool mostrada_ = false;
  bool fechando_ = false;
  bool encerrando_ = false;

  QWidget* panelEmpresas = nullptr;
  QComboBox* cmbEmpresas = nullptr;
  QLabel* imgLogo = nullptr;
  QLabel* lblEnviadosSefaz = nullptr;
  QLabel* lblEnviadosSaib = nullptr;
  QLabel* lblEnviadosOmie = nullptr;
  QLabel* lblEnviadosDashboard = nullptr;
  QLabel* lblUltimoSincronismoOmie = nullptr;
  QLabel* imgProduto = nullptr;
  QWidget* panelForms = nullptr;
  QLabel* lblAvisoNfce = nullptr;
  QCheckBox* chkEnvioNfce = nullptr;
  QCheckBox* chkEnvioSaib = nullptr;
  QCheckBox* chkSincronismoOmie = nullptr;
  QCheckBox* chkSincronismoDashboard = nullptr;
  QCheckBox* chkIniciarComWindows = nullptr;
  QTimer* tmrEstatistica = nullptr;
  QTimer* tmrFechar = nullptr;
  QTimer* tmrMinimizar = nullptr;
  QTimer* tmrIniciarEnvio = nullptr;
  QTimer* tmrLimparMemoria = nullptr;
  QTimer* tmrForcarSincronismo = nullptr;
  QMetaObject::Connection selecao_;
};

}  // namespace transmitter
