// The tool menu of the emission module's main form (pmOpcoes_Notas, also
// opened by "Ferramentas" and as the note grid's pop-up menu): its entries in
// order, the rules that enable them for the current note, and the frame each
// dialog runs in (form disabled, list reloaded, new correction-letter limit, the
// warning before changing the additional information). Every dialog plugs
// into the table of entries in ferramentas_nfe.cpp by one line. UI thread.
#pragma once

#include <QObject>
#include <functional>
#include <optional>
#include <vector>

class QMenu;
class QAction;

namespace packages::nfe {
class DestinoEvento;
}

namespace packages::nfe::ui {

class TfNfe;

// What the current note allows of the entries that depend on it.
struct EstadoFerramentas {
  bool informacoesAdicionais = false;
  bool cartasCorrecao = false;
  friend bool operator==(const EstadoFerramentas&, const EstadoFerramentas&) = default;
};
// With the list open: additional information unless the list is empty or the
// note is authorised or cancelled (3, 4); correction letters for 3 and 6
// only. With the list closed neither.
EstadoFerramentas RegrasFerramentas(bool listaAberta, bool listaVazia, int situacao);

// The frame an entry's dialog runs in.
enum class Moldura {
  kSimples,
  kFormDesabilitado,     // the form is disabled while the dialog is open
  kRecarregaDepois,      // the list is reloaded afterwards, also after a failure
  kNovaCartaCorrecao,    // only while the note has fewer than twenty letters
  kCartaCorrecao,        // the note's letters printed or saved, whatever their number
  kInformacaoAdicional,  // refused for 3 and 4; asks first; failures swallowed
};

// A note may carry at most this many correction letters.
inline constexpr int kLimiteCartasCorrecao = 20;

struct EntradaFerramenta {
  const char* texto;  // "-" for a separator
  const char* nome = "";
  Moldura moldura = Moldura::kSimples;
  // Opens the entry's dialog; empty while none is there (the entry stays disabled).
  std::function<void(TfNfe&)> abrir = {};
  // False for a dialog a button of the form opens instead of the menu.
  bool noMenu = true;
};

// The entries in menu order.
const std::vector<EntradaFerramenta>& EntradasFerramentas();

class MenuFerramentas : public QObject {
 public:
  // Fills `menu` from the table; the rules run whenever it is about to show.
  MenuFerramentas(TfNfe& form, QMenu& menu);

  // The rules for the form's current note, as when the menu opens.
  void AplicaRegras();
  // Runs an entry (by its text) in its frame, as choosing it does.
  void Executa(const char* texto);
  QAction* Acao(const char* texto) const;
  // The voiding entry and the separator under it, which an expired
  // certificate takes away (an entry without a dialog stays disabled).
  void HabilitaInutilizacao(bool habilitada);
  // Where the correction letters are printed (not owned; none: printing
  // them fails and says so).
  ::packages::nfe::DestinoEvento* DestinoEvento() const { return destinoEvento_; }
  void SetDestinoEvento(::packages::nfe::DestinoEvento* destino) { destinoEvento_ = destino; }
  // Gives an entry another opener (a caller with its own dialog, tests).
  void Liga(const char* texto, std::function<void(TfNfe&)> abrir);

 private:
  void Executa(const EntradaFerramenta& entrada);
  // The grid's current row in the data module's list; none when empty or closed.
  std::optional<size_t> LinhaAtual() const;
  int SituacaoAtual() const;
  // Loads the current note's letters into the data module and counts them.
  int CartasDaNotaAtual() const;

  TfNfe& form_;
  QMenu& menu_;
  std::vector<EntradaFerramenta> entradas_;
  ::packages::nfe::DestinoEvento* destinoEvento_ = nullptr;
};

}  // namespace packages::nfe::ui
