// Tfexporta_xml ("Exportar XML"): the folder (dirXML, with a folder
// browser) and the range to export, by emission period (tab "F10 - Por
// Período": edtDataI, edtDataF, dd/mm/yyyy) or by note number (tab "F11 - Por
// intervalo de nota": edtRedIni, EdtRedFim); confirming runs ExportacaoXml
// and closes unless the range was refused or empty. F10/F11 pick the tab,
// Enter moves on, Esc closes. UI thread.
#pragma once

#include <QDialog>
#include <filesystem>

#include "packages/nfe/exportacao_xml.h"

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace packages::nfe::ui {

class Tfexporta_xml : public QDialog {
 public:
  explicit Tfexporta_xml(TdmNfe& dm, QWidget* parent = nullptr);

  ExportacaoXml& Exportacao() { return exportacao_; }
  // Where the default folder is looked for first (the program's folder).
  void SetPastaPrograma(std::filesystem::path pasta) { pastaPrograma_ = std::move(pasta); }

  void FormShow();
  void btnOKClick();
  // F10: the period tab with the first date focused; F11: the number tab.
  void MostraPeriodo();
  void MostraNumeros();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  ExportacaoXml exportacao_;
  std::filesystem::path pastaPrograma_;
  QLineEdit* dirXML_;
  QPushButton* btnPasta_;
  QTabWidget* pgcExportacao_;
  QLineEdit* edtDataI_;
  QLineEdit* edtDataF_;
  QLineEdit* edtRedIni_;
  QLineEdit* EdtRedFim_;
  QPushButton* btnOK_;
  QPushButton* btnCancelar_;
};

// Opens the dialog modally over `parent`; the caller reloads its note list
// afterwards.
void AbreExportaXml(TdmNfe& dm, QWidget* parent);

}  // namespace packages::nfe::ui
