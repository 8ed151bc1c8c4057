#include "platform/ui/aguarde_oculto.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <algorithm>
#include <map>
#include <memory>

namespace platform {
namespace {

// Dynamic properties of a registered window: how many AguardeOculto keep it
// hidden, and whether it was closed for good.
constexpr char kSuspensa[] = "varejonAguardeSuspensa";
constexpr char kEncerrada[] = "varejonAguardeEncerrada";

std::vector<QPointer<QWidget>>& Registradas() {
  static std::vector<QPointer<QWidget>> janelas;
  return janelas;
}

bool Encerrada(const QWidget* janela) { return janela->property(kEncerrada).toBool(); }

// The registered windows still in use, oldest first (a backdrop before its box).
std::vector<QWidget*> EmUso() {
  auto& janelas = Registradas();
  janelas.erase(std::remove_if(janelas.begin(), janelas.end(),
                               [](const QPointer<QWidget>& j) { return j.isNull() || Encerrada(j); }),
                janelas.end());
  std::vector<QWidget*> vivas;
  for (const QPointer<QWidget>& j : janelas) vivas.push_back(j.data());
  return vivas;
}

bool EhJanelaAguarde(const QWidget* janela) {
  for (const QPointer<QWidget>& j : Registradas()) {
    if (j.data() == janela) return true;
  }
  return false;
}

// A message with a single button: reading it does not go on with the work.
bool MensagemSimples(QWidget* janela) {
  auto* caixa = qobject_cast<QMessageBox*>(janela);
  return caixa != nullptr && caixa->buttons().size() <= 1;
}

// Watches the application's windows: a modal window that is not ours, shown
// while a wait box is on show, puts it aside until that window hides.
class Vigia : public QObject {
 public:
  explicit Vigia(QObject* parent) : QObject(parent) {}

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override {
    const QEvent::Type tipo = evento->type();
    if ((tipo != QEvent::Show && tipo != QEvent::Hide) || !objeto->isWidgetType()) return false;
    auto* janela = static_cast<QWidget*>(objeto);
    if (!janela->isWindow()) return false;
    if (tipo == QEvent::Hide) {
      auto it = ocultas_.find(janela);
      if (it != ocultas_.end()) {
        // Moved out first: ending it may show windows, whose events come here.
        std::unique_ptr<AguardeOculto> fim = std::move(it->second);
        ocultas_.erase(it);
      }
      return false;
    }
    if (!janela->isModal() || EhJanelaAguarde(janela) || ocultas_.count(janela) != 0) return false;
    const std::vector<QWidget*> vivas = EmUso();
    const bool algumaVisivel =
        std::any_of(vivas.begin(), vivas.end(), [](QWidget* j) { return j->isVisible(); });
    if (!algumaVisivel) return false;
    ocultas_[janela] = std::make_unique<AguardeOculto>(!MensagemSimples(janela));
    QObject::connect(janela, &QObject::destroyed, this, [this, janela] { ocultas_.erase(janela); });
    return false;
  }

 private:
  std::map<QObject*, std::unique_ptr<AguardeOculto>> ocultas_;
};

void InstalaVigia() {
  static QPointer<Vigia> vigia;
  if (vigia || QCoreApplication::instance() == nullptr) return;
  vigia = new Vigia(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(vigia);
}

}  // namespace

AguardeOculto::AguardeOculto(bool retomar) : retomar_(retomar) {
  for (QWidget* janela : EmUso()) {
    janela->setProperty(kSuspensa, janela->property(kSuspensa).toInt() + 1);
    contadas_.emplace_back(janela);
    if (janela->isVisible()) {
      ocultas_.emplace_back(janela);
      janela->hide();
    }
  }
}

AguardeOculto::~AguardeOculto() {
  for (const QPointer<QWidget>& janela : contadas_) {
    if (janela) janela->setProperty(kSuspensa, std::max(0, janela->property(kSuspensa).toInt() - 1));
  }
  if (!retomar_) return;
  bool mostrou = false;
  for (const QPointer<QWidget>& janela : ocultas_) {
    if (!janela || Encerrada(janela) || JanelaAguardeSuspensa(janela)) continue;
    janela->show();
    janela->raise();
    mostrou = true;
  }
  // The work goes on in this thread: the box must paint before it blocks.
  if (mostrou) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void RegistraJanelaAguarde(QWidget* janela) {
  if (janela == nullptr) return;
  InstalaVigia();
  Registradas().emplace_back(janela);
}

void EncerraJanelaAguarde(QWidget* janela) {
  if (janela != nullptr) janela->setProperty(kEncerrada, true);
}

bool JanelaAguardeSuspensa(const QWidget* janela) {
  return janela != nullptr && janela->property(kSuspensa).toInt() > 0;
}

}  // namespace platform
