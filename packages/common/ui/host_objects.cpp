#include "packages/common/ui/host_objects.h"

#include <QApplication>
#include <QLineEdit>
#include <QVariant>
#include <stdexcept>

#include "platform/ui/qt_dialogs.h"

namespace packages::ui {

namespace {
constexpr char kTagProperty[] = "tag";
}

FuncoesComponent::FuncoesComponent(TFuncoes& funcoes, QObject* owner) : QObject(owner), funcoes_(funcoes) {
  setObjectName(kFuncBasico);
  // The packages name the window to bring back by its form class, which is
  // each form's object name.
  if (!funcoes_.OnSetaFoco) {
    funcoes_.OnSetaFoco = [](std::string_view janela) {
      if (QApplication::instance() == nullptr) return false;
      const QString nome = QString::fromUtf8(janela.data(), static_cast<qsizetype>(janela.size()));
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->objectName() == nome) return platform::SetaFoco(widget);
      }
      return false;
    };
  }
}

HostSlot::HostSlot(const char* name, QObject* owner) : QObject(owner) { setObjectName(name); }

TFuncoes& FuncBasico(QWidget* mainForm) {
  if (mainForm != nullptr) {
    // dynamic_cast, not qobject_cast: the host classes carry no meta-object
    // of their own, and host and packages share one copy of their type.
    for (QObject* child : mainForm->findChildren<QObject*>(kFuncBasico)) {
      if (auto* component = dynamic_cast<FuncoesComponent*>(child)) return component->Funcoes();
    }
  }
  throw std::runtime_error("O formulário principal não tem o componente funcBasico: o pacote não pode ser aberto.");
}

HostSlot* FindSlot(QWidget* mainForm, const char* name) {
  if (mainForm == nullptr) return nullptr;
  for (QObject* child : mainForm->findChildren<QObject*>(name)) {
    if (auto* slot = dynamic_cast<HostSlot*>(child)) return slot;
  }
  return nullptr;
}

int Tag(const QObject* object) {
  if (object == nullptr) return 0;
  QVariant tag = object->property(kTagProperty);
  return tag.isValid() ? tag.toInt() : 0;
}

void SetTag(QObject* object, int tag) {
  if (object != nullptr) object->setProperty(kTagProperty, tag);
}

QLineEdit* EditComTag(QWidget* form, int tag) {
  if (form == nullptr) return nullptr;
  for (QLineEdit* edit : form->findChildren<QLineEdit*>()) {
    if (Tag(edit) == tag) return edit;
  }
  return nullptr;
}

}  // namespace packages::ui
