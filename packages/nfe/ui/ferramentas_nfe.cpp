/*
 * Turns one static table of entries into menu actions and runs the chosen entry's opener inside
 * the frame its Moldura names. The constructor copies the table; from then on that copy decides
 * what an action does, and the actions are found again by their text. Just before the menu shows,
 * AplicaRegras reads the grid's current note and sets the entries that depend on it. Choosing an
 * action leads to Executa, which does the checks before the opener and the cleanup after it.
 */
#include "packages/nfe/ui/ferramentas_nfe.h"

#include <QAbstractProxyModel>
#include <QAction>
#include <QMenu>
#include <QTableView>
#include <exception>
#include <string_view>

#include "packages/nfe/ui/painel_notas_emitidas.h"
#include "packages/nfe/ui/tf_carta_correcao.h"
#include "packages/nfe/ui/tf_contingencia.h"
#include "packages/nfe/ui/tf_exporta_xml.h"
#include "packages/nfe/ui/tf_informacao_adicional.h"
#include "packages/nfe/ui/tf_inutilizacao.h"
#include "packages/nfe/ui/tf_status.h"
#include "packages/nfe/ui/tf_nfe.h"
#include "platform/core/dialogs.h"

namespace packages::nfe::ui {

// Works on plain values, so it needs no form. With an open, filled list, 3 gives letters only, 6
// gives both, 4 gives neither, and the -1 that SituacaoAtual returns for an unknown situation
// gives additional information only.
EstadoFerramentas RegrasFerramentas(bool listaAberta, bool listaVazia, int situacao) {
  EstadoFerramentas e;
  if (!listaAberta) return e;
  e.informacoesAdicionais = !listaVazia && situacao != 3 && situacao != 4;
  e.cartasCorrecao = !listaVazia && (situacao == 3 || situacao == 6);
  return e;
}

namespace {

// Only the mode is fixed when the table is built. The destination is read from the form's menu
// when the entry runs, so a later SetDestinoEvento still counts.
std::function<void(TfNfe&)> Carta(TModeCC modo) {
  return [modo](TfNfe& f) {
    AbrirCartaCorrecao(f.Dm(), f.Emissao(), modo, f.Ferramentas().DestinoEvento(), &f);
  };
}

}  // namespace

const std::vector<EntradaFerramenta>& EntradasFerramentas() {
  // The order here is the menu's order. The separator after the voiding entry has to stay right
  // behind it, because HabilitaInutilizacao finds it by position.
  static const std::vector<EntradaFerramenta> entradas = {
      {"Ativar/Desativar Contingência", "AtivarDesativarContingencia1", Moldura::kFormDesabilitado,
       [](TfNfe& f) { AbrirContingencia(f.Dm(), &f); }},
      {"Inutilização de Número de Notas", "InutilizacaoNumeroNotas1", Moldura::kFormDesabilitado,
       [](TfNfe& f) { AbrirInutilizacao(f.Dm(), &f, f.Emissao().AposConfigurar); }},
      {"-"},
      {"Exportação de XML (Periodo/Número)", "ExportacaoXML1", Moldura::kRecarregaDepois,
       [](TfNfe& f) { AbreExportaXml(f.Dm(), &f); }},
      {"Exportar XML (Selecionados)", "ExportarXMLTestes1", Moldura::kSimples,
       [](TfNfe& f) { f.ExportarXMLTestes1Click(); }},
      {"-"},
      {"Nova Carta de Correção", "NovaCartaCorrecao1", Moldura::kNovaCartaCorrecao, Carta(TModeCC::mcCriar)},
      {"Imprimir Carta de Correção", "ImprimirCartaCorrecao1", Moldura::kCartaCorrecao, Carta(TModeCC::mcImprimir)},
      {"Exportar Xml Carta de Correção", "ExportarXmlCartaCorrecao1", Moldura::kCartaCorrecao,
       Carta(TModeCC::mcSalvarXml)},
      {"-"},
      {"Consultar Notas Emitidas Para Meu CNPJ", "ConsultarNotasEmitidasParaMeuCNPJ1", Moldura::kSimples,
       [](TfNfe& f) { f.NotasEmitidas().ConsultarNotasEmitidasParaMeuCNPJ1Click(); }},
      {"-"},
      {"Alterar Informações Adicionais", "AlterarInformacoesAdicionais1", Moldura::kInformacaoAdicional,
       [](TfNfe& f) { (void)AbreInformacaoAdicional(f.Dm(), &f); }},
      {"-"},
      {"Relatório Gerencial Nfe", "RelatorioGerencialNfe1", Moldura::kSimples,
       [](TfNfe& f) { f.FuncBasico()->LoadDynaPackage("bpl\\nfesummary.bpl", "Tfnfesummary"); }},
      // The service status dialog, opened by "&Status Serviço".
      {"&Status Serviço", "btnZozerirorad", Moldura::kFormDesabilitado,
       [](TfNfe& f) { AbreStatusServico(f.Dm(), &f, "Status"); }, false},
  };
  return entradas;
}

// The menu is the QObject parent and deletes this object with itself. The entries are a copy, so
// an opener replaced through Liga changes this menu and not the shared table.
MenuFerramentas::MenuFerramentas(TfNfe& form, QMenu& menu)
    : QObject(&menu), form_(form), menu_(menu), entradas_(EntradasFerramentas()) {
  for (size_t i = 0; i < entradas_.size(); ++i) {
    const EntradaFerramenta& e = entradas_[i];
    // An entry kept out of the menu gets no action but stays in entradas_, so Executa still finds
    // it by its text.
    if (!e.noMenu) continue;
    if (std::string_view(e.texto) == "-") {
      menu_.addSeparator();
      continue;
    }
    QAction* acao = menu_.addAction(QString::fromUtf8(e.texto));
    acao->setObjectName(e.nome);
    acao->setEnabled(static_cast<bool>(e.abrir));
    // The index is captured, not the entry, so a click runs the opener in place at that moment,
    // including one set by Liga. Exceptions stop here because they must not pass through Qt's
    // event dispatch; a direct call to Executa by text passes them on to its caller.
    connect(acao, &QAction::triggered, this, [this, i] {
      try {
        Executa(entradas_[i]);
      } catch (const std::exception& erro) {
        form_.FuncBasico()->Alerta(erro.what(), platform::kAlertaErro);
      }
    });
  }
  connect(&menu_, &QMenu::aboutToShow, this, [this] { AplicaRegras(); });
}

// Matches the whole text exactly, "&" included. Separators carry no text, so "-" finds nothing,
// and neither does an entry left out of the menu.
QAction* MenuFerramentas::Acao(const char* texto) const {
  for (QAction* a : menu_.actions()) {
    if (a->text() == QString::fromUtf8(texto)) return a;
  }
  return nullptr;
}

std::optional<size_t> MenuFerramentas::LinhaAtual() const {
  const auto& notas = form_.Dm().cdsNotaFiscal;
  // The current row is one read already: no need to wait for the rest.
  if (!notas.IsOpen() || (notas.RowsFetched() == 0 && notas.RowCount() == 0)) return std::nullopt;
  QTableView* grade = form_.grdBasico();
  QModelIndex indice = grade->currentIndex();
  // Behind a proxy the row on screen need not be the row in the list: the first line shown may be
  // row 7 of cdsNotaFiscal. Everything after this uses the list's row.
  if (auto* proxy = qobject_cast<QAbstractProxyModel*>(grade->model())) indice = proxy->mapToSource(indice);
  // With no current cell the first row counts as current. A row not fetched yet gives none: row 5
  // with five rows read (0 to 4) is out of range.
  const size_t linha = indice.isValid() ? static_cast<size_t>(indice.row()) : 0;
  return linha < notas.RowsFetched() ? std::optional<size_t>(linha) : std::nullopt;
}

// Returns -1 both without a current row and for a null column, a value none of the rules tests
// for.
int MenuFerramentas::SituacaoAtual() const {
  const auto linha = LinhaAtual();
  if (!linha) return -1;
  const auto& v = form_.Dm().cdsNotaFiscal.Get(*linha, "NTFI_SITUACAO_NFE");
  return v.IsNull() ? -1 : static_cast<int>(v.AsInteger());
}

void MenuFerramentas::AplicaRegras() {
  const auto& notas = form_.Dm().cdsNotaFiscal;
  const bool vazia = notas.IsOpen() && notas.RowsFetched() == 0 && notas.RowCount() == 0;
  const EstadoFerramentas e = RegrasFerramentas(notas.IsOpen(), vazia, SituacaoAtual());
  for (const EntradaFerramenta& entrada : entradas_) {
    QAction* acao = Acao(entrada.texto);
    if (acao == nullptr) continue;
    // Just the entries that depend on the note are touched. The others keep the state set by the
    // constructor, Liga or HabilitaInutilizacao.
    if (entrada.moldura == Moldura::kCartaCorrecao || entrada.moldura == Moldura::kNovaCartaCorrecao) {
      acao->setEnabled(e.cartasCorrecao && entrada.abrir);
    } else if (entrada.moldura == Moldura::kInformacaoAdicional) {
      acao->setEnabled(e.informacoesAdicionais && entrada.abrir);
    }
  }
}

// Makes the row current in the data module first, since the scroll handler then loads the letters
// of that note. Although const, the call therefore changes the data module's state. Without a
// current row the count is 0.
int MenuFerramentas::CartasDaNotaAtual() const {
  const auto linha = LinhaAtual();
  if (!linha) return 0;
  form_.Dm().SetNotaAtual(*linha);
  form_.Dm().cdsNotaFiscalAfterScroll();
  return static_cast<int>(form_.Dm().cdsCartaCorrecao.RowCount());
}

void MenuFerramentas::HabilitaInutilizacao(bool habilitada) {
  constexpr char kInutilizacao[] = "Inutilização de Número de Notas";
  const auto acoes = menu_.actions();
  const int posicao = static_cast<int>(acoes.indexOf(Acao(kInutilizacao)));
  for (const EntradaFerramenta& e : entradas_) {
    if (std::string_view(e.texto) == kInutilizacao) acoes[posicao]->setEnabled(habilitada && static_cast<bool>(e.abrir));
  }
  if (posicao + 1 < acoes.size()) acoes[posicao + 1]->setEnabled(habilitada);
}

// An empty function disables the entry. For an entry that depends on the note, the state set here
// lasts until AplicaRegras runs again, at the latest when the menu next shows.
void MenuFerramentas::Liga(const char* texto, std::function<void(TfNfe&)> abrir) {
  for (EntradaFerramenta& e : entradas_) {
    if (std::string_view(e.texto) != texto) continue;
    e.abrir = std::move(abrir);
    if (QAction* acao = Acao(texto)) acao->setEnabled(static_cast<bool>(e.abrir));
  }
}

// An unknown text does nothing. The action's enabled state is not consulted, which is why the
// frames below make checks of their own.
void MenuFerramentas::Executa(const char* texto) {
  for (const EntradaFerramenta& e : entradas_) {
    if (std::string_view(e.texto) == texto) {
      Executa(e);
      return;
    }
  }
}

void MenuFerramentas::Executa(const EntradaFerramenta& e) {
  if (!e.abrir) return;
  TFuncoes& f = *form_.FuncBasico();
  switch (e.moldura) {
    case Moldura::kSimples:
      e.abrir(form_);
      return;
    case Moldura::kFormDesabilitado: {
      // Lives until the opener returns or throws, so the form's disabled time ends with the dialog
      // either way.
      TfNfe::PainelDesabilitado desabilitado(form_);
      e.abrir(form_);
      return;
    }
    case Moldura::kRecarregaDepois: {
      // The reload sits in a destructor so that it also runs when the opener throws. Its own
      // exception is held back there, because one leaving a destructor would end the program.
      struct Recarrega {
        TfNfe& form;
        ~Recarrega() {
          try {
            form.AtualizaNotas();
          } catch (const std::exception&) {
            // The dialog's own failure is the one the clerk needs to see.
          }
        }
      } recarrega{form_};
      e.abrir(form_);
      return;
    }
    case Moldura::kNovaCartaCorrecao:
    case Moldura::kCartaCorrecao: {
      // The limit is the authority's for new letters: the twenty a note
      // holds are still printed and saved.
      if (e.moldura == Moldura::kNovaCartaCorrecao && CartasDaNotaAtual() >= kLimiteCartasCorrecao) {
        f.Alerta("Limite de vinte cartas de correção por nota fiscal atingido!", platform::kAlertaInformacao);
        return;
      }
      const auto linha = LinhaAtual();
      // The id is copied before the opener runs, so the log shown afterwards belongs to the note
      // the letter was opened for, even if the list changes meanwhile. A null id skips that
      // refresh.
      std::optional<int64_t> nota;
      if (linha) {
        form_.Dm().SetNotaAtual(*linha);
        const auto& id = form_.Dm().cdsNotaFiscal.Get(*linha, "NTFI_ID");
        if (!id.IsNull()) nota = id.AsInteger();
      }
      e.abrir(form_);
      // What the letter wrote to the note's log shows at once.
      if (nota) form_.MostraLogDaNota(nota);
      return;
    }
    case Moldura::kInformacaoAdicional: {
      const auto linha = LinhaAtual();
      if (!linha) return;
      const int situacao = SituacaoAtual();
      // Checked again because Executa can be called by text without the menu's rules having run.
      if (situacao == 3 || situacao == 4) {
        f.Alerta("Não e possível alterar a mensagem para notas com status autorizadas ou canceladas. ",
                 platform::kAlertaInformacao);
        return;
      }
      if (f.Alerta("A alteração da mensagem padrão, em informações complementares, pode acarretar problemas com o "
                   "fisco.\rDeseja Continuar ?",
                   platform::kAlertaAviso, true) != platform::kMrYes) {
        return;
      }
      try {
        // The row becomes current before StatusNota and the opener, which work through the same
        // data module.
        form_.Dm().SetNotaAtual(*linha);
        form_.Dm().StatusNota("Editar");
        e.abrir(form_);
      } catch (const std::exception&) {
        // The dialog reports its own failures; the form carries on.
      }
      return;
    }
  }
}

}  // namespace packages::nfe::ui
