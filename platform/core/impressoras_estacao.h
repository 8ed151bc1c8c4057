// ImpressorasEstacao: the workstation's printers as the operating system lists
// them, behind an interface so that forms and data modules can be given a
// fixed list (tests, machines without a print system). The Qt PrintSupport
// implementation is platform::ui::QtImpressorasEstacao. Read-only; one thread.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform {

class ImpressorasEstacao {
 public:
  virtual ~ImpressorasEstacao() = default;
  // The printers' names in the system's order (position = index from 0).
  virtual std::vector<std::string> Nomes() const = 0;
  // Position in Nomes() of the printer the system has selected (its default
  // printer); -1 when none is.
  virtual int IndiceSelecionado() const = 0;
};

// A list given by the caller; the first printer counts as selected.
class ImpressorasFixas : public ImpressorasEstacao {
 public:
  explicit ImpressorasFixas(std::vector<std::string> nomes = {}) : nomes_(std::move(nomes)) {}
  std::vector<std::string> Nomes() const override { return nomes_; }
  int IndiceSelecionado() const override { return nomes_.empty() ? -1 : 0; }

 private:
  std::vector<std::string> nomes_;
};

}  // namespace platform
