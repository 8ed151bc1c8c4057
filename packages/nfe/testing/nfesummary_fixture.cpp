// A stand-in for the NF-e report package the emission module opens:
// "Tfnfesummary" is a dialog with the tag-9 edit "edtParametros" and the
// check "chkRedimensionar"; "TfnfesummaryErro" fails while it is built.
// Test support.
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QVBoxLayout>
#include <stdexcept>

#include "packages/common/package_module.h"

namespace packages::nfesummary {

namespace {

class Tfnfesummary : public QDialog {
 public:
  Tfnfesummary() {
    setObjectName("Tfnfesummary");
    auto* layout = new QVBoxLayout(this);
    auto* edit = new QLineEdit(this);
    edit->setObjectName("edtParametros");
    layout->addWidget(edit);
    auto* check = new QCheckBox(this);
    check->setObjectName("chkRedimensionar");
    check->setChecked(true);
    layout->addWidget(check);
  }
};

}  // namespace

void Register(PackageRegistry& registry) {
  registry.RegisterForm("Tfnfesummary",
                        [](QWidget*) -> std::unique_ptr<QWidget> { return std::make_unique<Tfnfesummary>(); });
  registry.RegisterForm("TfnfesummaryErro", [](QWidget*) -> std::unique_ptr<QWidget> {
    throw std::runtime_error("relatório indisponível");
  });
}

}  // namespace packages::nfesummary

VAREJON_PACKAGE("nfesummary", packages::nfesummary::Register)
