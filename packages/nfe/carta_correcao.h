// CartaCorrecao: what the correction-letter dialog (TFCartadeCorrecao) does,
// apart from any screen: prepares a new letter for the current note (number =
// letters so far + 1), sends it to the tax authority as a CC-e event, stores
// the accepted letter (NOTAS_FISCAIS_CORRECOES with the processed event) and
// the note's log in one transaction, prints it, and saves a letter's XML
// into a folder. Works on the data module's current note and
// cdsCartaCorrecao (not owned); UI thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "packages/nfe/dm_nfe.h"
#include "packages/nfe/emissao_nfe.h"
#include "packages/nfe/impressao_evento.h"

namespace packages::nfe {

enum class TModeCC { mcCriar, mcImprimir, mcSalvarXml, mcEnviarEmail };

inline constexpr char kSemCartas[] = "Não existe(m) Carta(s) de Correção para esta Nota Fiscal.";
inline constexpr char kCartaCurta[] = "Motivo para carta de correção tem que ter pelo menos 15 caracteres!";
inline constexpr char kCartaLonga[] = "Motivo deve ter no máximo 1000 caracteres somando motivos anteriores!";
inline constexpr char kTituloPastaCarta[] = "Selecione o diretório para salvar o XML da Carta de Correção! ";

// How the dialog shows itself for a mode.
struct ApresentacaoCarta {
  bool abaCriacao = false;     // "Criar - Carta de Correção"
  bool abaImpressao = false;   // the letters' tab
  std::string tituloImpressao; // its caption for printing / saving
  bool cartaAnterior = false;  // the "Carta de Correção Anterior" box
  int numeroAnterior = 0;
  std::string textoAnterior;
  bool fechar = false;         // nothing to show: close at once
};

class CartaCorrecao {
 public:
  // `emissao` supplies the hook run after each configuration of the component.
  CartaCorrecao(TdmNfe& dm, EmissaoNfe& emissao);

  TModeCC ModoCarta() const { return modo_; }
  void SetModoCarta(TModeCC modo) { modo_ = modo; }
  // Where printouts go (not owned); none: printing fails with a message.
  void SetDestino(DestinoEvento* destino) { destino_ = destino; }
  // Where an accepted letter that could not be stored is kept.
  const std::filesystem::path& PastaRecuperacao() const { return pastaRecuperacao_; }
  void SetPastaRecuperacao(std::filesystem::path pasta) { pastaRecuperacao_ = std::move(pasta); }

  // FormShow: reloads the current note's letters, first storing those of the
  // note that the authority accepted while their store failed (kept in the
  // recovery folder); in mcCriar appends the new letter row numbered
  // letters + 1; in mcImprimir / mcSalvarXml drops pending changes and,
  // without letters, shows kSemCartas and asks to close.
  ApresentacaoCarta Mostrar();
  // The new letter's row in cdsCartaCorrecao (mcCriar after Mostrar).
  std::optional<size_t> LinhaNova() const { return linhaNova_; }

  // btnOKClick. mcCriar: `correcao` is the memo's text; after a letter the
  // authority accepted it is printed at once. mcImprimir / mcSalvarXml work
  // on row `linha` of cdsCartaCorrecao. Returns true when the dialog closes.
  bool Confirmar(const std::string& correcao, std::optional<size_t> linha);

  // The steps on their own.
  // Returns false when the text was refused (too short or long): the row
  // stays for another try. True otherwise; ModoCarta() is mcImprimir when
  // the letter was accepted and stored.
  bool Criar(const std::string& correcao);
  // Prints letter `linha`; a failure is shown, as a warning when the letter
  // was `recemRegistrada` (it holds without the printout), else as an error.
  void Imprimir(size_t linha, bool recemRegistrada = false);
  // The protocol of the letter the last Criar stored; empty when none.
  const std::string& ProtocoloRegistrado() const { return protocolo_; }
  // Asks for a folder and writes letter `linha`'s processed event into it
  // (XmlCarta, under NomeArquivoCarta).
  void SalvarXml(size_t linha);

  // The letter's processed event: the entry of its container named
  // NomeArquivoCarta. Throws when there is none.
  std::string XmlCarta(size_t linha) const;
  // The access key's digits followed by "-procEventoNFe.xml".
  std::string NomeArquivoCarta() const;
  // The printout's data of letter `linha` with the current note.
  DadosCartaCorrecao DadosImpressao(size_t linha) const;

 private:
  std::string TextoNota(std::string_view campo) const;
  // Stores the current note's letters kept in the recovery folder (each
  // file removed once stored) with a log entry each. Returns the highest
  // number of a letter still not stored (0 when none).
  int GuardaCartasPendentes();
  void Recupera(const std::string& xml, const std::string& chave, int sequencia, const std::string& protocolo,
                const std::string& erro);

  TdmNfe& dm_;
  EmissaoNfe& emissao_;
  TModeCC modo_ = TModeCC::mcCriar;
  DestinoEvento* destino_ = nullptr;
  std::filesystem::path pastaRecuperacao_;
  std::optional<size_t> linhaNova_;
  std::string protocolo_;
};

}  // namespace packages::nfe
