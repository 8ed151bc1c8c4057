// The objects the host's main form owns by name and the packages look up
// there: "funcBasico" (the shared helper), "OmieInterface" (the Omie client,
// or an empty slot until one is built), "tmrBackup" (the backup timer) and
// "panelPrincipal" (the backdrop the packages may lay over). Also the
// component tag the packages use to mark controls (the opening edit has tag
// 9). The main form owns these objects; UI thread only.
#pragma once

#include <QObject>
#include <QWidget>
#include <any>
#include <string>

#include "packages/common/funcoes.h"

class QLineEdit;

namespace packages::ui {

inline constexpr char kFuncBasico[] = "funcBasico";
inline constexpr char kOmieInterface[] = "OmieInterface";
// A host without a printer may name a folder (std::string) where the DANFE
// printouts go as PDF files.
inline constexpr char kPastaDanfePdf[] = "PastaDanfePdf";
inline constexpr char kTmrBackup[] = "tmrBackup";
inline constexpr char kPanelPrincipal[] = "panelPrincipal";
// Tag of the edit that carries the opening parameter in and the reply out.
inline constexpr int kTagParametros = 9;

// The "funcBasico" component: names the host's helper (not owned).
class FuncoesComponent : public QObject {
 public:
  FuncoesComponent(TFuncoes& funcoes, QObject* owner);
  TFuncoes& Funcoes() const { return funcoes_; }

 private:
  TFuncoes& funcoes_;
};

// A named slot for a host object the packages share (the Omie client): empty
// until the host or a test fills it.
class HostSlot : public QObject {
 public:
  HostSlot(const char* name, QObject* owner);
  const std::any& Valor() const { return valor_; }
  void SetValor(std::any valor) { valor_ = std::move(valor); }

 private:
  std::any valor_;
};

// The helper on `mainForm`. Throws std::runtime_error naming "funcBasico"
// when the main form lacks it (a package must not run without it).
TFuncoes& FuncBasico(QWidget* mainForm);

// The slot named `name` on `mainForm`, or null.
HostSlot* FindSlot(QWidget* mainForm, const char* name);

// The component tag of a widget (0 when none was set).
int Tag(const QObject* object);
void SetTag(QObject* object, int tag);

// The first line edit among `form`'s descendants whose tag is `tag`, or null.
QLineEdit* EditComTag(QWidget* form, int tag = kTagParametros);

}  // namespace packages::ui
