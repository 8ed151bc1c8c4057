/*
 * Creates, registers, stores, prints and exports correction letters for the data module's current
 * note. Mostrar must run first: it reloads the letters, stores those left in the recovery folder
 * and, when creating, appends the row that Criar later fills. Criar sends the event and stores row
 * and log in one transaction; if the store fails after acceptance, Recupera keeps the event in a
 * file that the next Mostrar picks up. The mode doubles as a result: Criar switches it to
 * mcImprimir only for a stored letter, and Confirmar prints on that sign. Printing and saving both
 * read the event back from the row's container through XmlCarta.
 */
#include "packages/nfe/carta_correcao.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "platform/core/runtime_folder.h"
#include "nfe_component/danfe/formatacao_danfe.h"
#include "nfe_component/webservices/evento_nfe.h"
#include "nfe_component/webservices/ret_evento_nfe.h"
#include "nfe_component/webservices/web_services.h"
#include "platform/core/ascii_text.h"
#include "platform/core/date_time.h"
#include "platform/core/dialogs.h"
#include "platform/core/paths.h"
#include "platform/core/plain_name.h"
#include "platform/core/whole_file.h"
#include "platform/db/error.h"
#include "shared/funcoes/aguarde.h"
#include "shared/funcoes/operation_scope.h"
#include "shared/xmlzip/entrada_nomeada.h"
#include "shared/xmlzip/xml_zip.h"

namespace packages::nfe {

namespace {


// Counts UTF-8 characters rather than bytes, by skipping the continuation bytes (those of the form
// 10xxxxxx). "ção" takes five bytes and counts as 3, so accents do not use up the letter's limits.
size_t Caracteres(std::string_view texto) {
  size_t n = 0;
  for (unsigned char c : texto) n += (c & 0xC0) != 0x80;
  return n;
}

// Gives 0 for null and for text that is no number or does not fit an int, so callers need no error
// path. Other text is read up to the first character that is not a digit: "12,00" gives 12.
int InteiroDe(const platform::db::Value& v) {
  if (v.IsNull()) return 0;
  if (v.GetKind() == platform::db::Value::Kind::kInteger) return static_cast<int>(v.AsInteger());
  try {
    return std::stoi(platform::TrimSpaceCopy(platform::db::FormatValue(v)));
  } catch (const std::exception&) {
    return 0;
  }
}

// The user's own data folder: the program folder is not writable here.
std::filesystem::path PastaRecuperacaoPadrao() {
  // XDG_DATA_HOME wins when set; otherwise HOME with "/.local/share", and the temporary directory
  // only when neither is set.
  std::string base = platform::LeVariavelAmbiente("XDG_DATA_HOME");
  if (base.empty()) {
    const std::string home = platform::LeVariavelAmbiente("HOME");
    base = home.empty() ? platform::GetTempDirectory() : home + "/.local/share";
  }
  return std::filesystem::path(base) / "varejon" / "cartas_correcao_pendentes";
}

}  // namespace

// Both arguments are kept as references and must outlive this object.
CartaCorrecao::CartaCorrecao(TdmNfe& dm, EmissaoNfe& emissao)
    : dm_(dm), emissao_(emissao), pastaRecuperacao_(PastaRecuperacaoPadrao()) {}

// Looks up the current note at each call, so the text follows the data module when it moves to
// another note.
std::string CartaCorrecao::TextoNota(std::string_view campo) const {
  return platform::db::FormatValue(dm_.cdsNotaFiscal.Get(dm_.NotaAtual(), campo));
}

// ---- Showing -------------------------------------------------------------------------

ApresentacaoCarta CartaCorrecao::Mostrar() {
  ApresentacaoCarta a;
  // The index belongs to the previous showing and means nothing once the letters are reloaded.
  linhaNova_.reset();
  dm_.cdsNotaFiscalAfterScroll();
  // A letter the authority accepted while its store failed holds its number
  // there: it is stored first, and the new letter comes after it.
  const int pendente = modo_ == TModeCC::mcEnviarEmail ? 0 : GuardaCartasPendentes();
  auto& cartas = dm_.cdsCartaCorrecao;
  // Counted after the pending letters were handled, so those just stored are included, and before
  // the append below, so the last index is still the previous letter.
  const size_t quantidade = cartas.RowCount();
  switch (modo_) {
    case TModeCC::mcCriar: {
      a.abaCriacao = true;
      if (quantidade > 0) {
        a.cartaAnterior = true;
        a.numeroAnterior = InteiroDe(cartas.Get(quantidade - 1, "NTFC_NUMERO_CARTA"));
        a.textoAnterior = platform::db::FormatValue(cartas.Get(quantidade - 1, "NTFC_DESCRICAO"));
      }
      const size_t linha = cartas.Append();
      // Takes the higher of the rows present and the highest number still waiting to be stored.
      // With 2 rows and letter 3 pending, max(2, 3) + 1 numbers the new letter 4; with nothing
      // pending it is 3.
      const size_t anteriores = std::max(quantidade, static_cast<size_t>(pendente));
      cartas.Set(linha, "NTFC_NUMERO_CARTA", static_cast<int32_t>(anteriores + 1));
      linhaNova_ = linha;
      break;
    }
    case TModeCC::mcImprimir:
    case TModeCC::mcSalvarXml:
      a.abaImpressao = true;
      a.tituloImpressao =
          modo_ == TModeCC::mcImprimir ? "Imprimir - Carta de Correção" : "Salvar XML - Carta de Correção";
      // Drops a new letter row that was appended but not stored, so it cannot be offered for
      // printing or saving.
      cartas.CancelUpdates();
      if (quantidade == 0) {
        dm_.Funcoes().Alerta(kSemCartas, platform::kAlertaInformacao);
        a.fechar = true;
      }
      break;
    case TModeCC::mcEnviarEmail:
      break;
  }
  return a;
}

// Goes through the recovery files of the current note one by one. Each ends in one of three ways:
// ignored and left in place, stored and removed, or kept for another try with its number counted
// in the result. A failure with one file does not stop the others.
int CartaCorrecao::GuardaCartasPendentes() {
  const std::string chave = platform::OnlyDigits(TextoNota("NTFI_CHAVE_ACESSO_NFE"));
  std::error_code ec;
  // An access key has 44 digits; without a full one no file can be matched to the note. The error
  // code overload makes a missing folder a plain "nothing pending" instead of an exception.
  if (chave.size() != 44 || !std::filesystem::is_directory(pastaRecuperacao_, ec)) return 0;
  const std::string inicio = chave + "-";
  const std::string fim = "-procEventoNFe.xml";
  std::vector<std::filesystem::path> arquivos;
  for (const auto& e : std::filesystem::directory_iterator(pastaRecuperacao_, ec)) {
    const std::string nome = e.path().filename().string();
    // Matches the names Recupera writes, such as key, "-2" and "-procEventoNFe.xml". The strict
    // length test asks for something between both ends: a name of just the key and
    // "-procEventoNFe.xml" would pass the other two tests, as its single hyphen serves both.
    if (nome.size() > inicio.size() + fim.size() && nome.rfind(inicio, 0) == 0 && nome.ends_with(fim)) {
      arquivos.push_back(e.path());
    }
  }
  // Directory iteration has no defined order; sorting makes the handling repeatable.
  std::sort(arquivos.begin(), arquivos.end());
  TFuncoes& f = dm_.Funcoes();
  auto& cartas = dm_.cdsCartaCorrecao;
  int pendente = 0;
  for (const auto& arquivo : arquivos) {
    ::nfe::TRetEventoNFe evento;
    try {
      evento.XML = shared::ReadFileBytes(arquivo);
      if (!evento.LerXml()) continue;
    } catch (const std::exception&) {
      continue;
    }
    const ::nfe::TInfEvento& inf = evento.InfEvento;
    // The file name alone is not proof: the content must be a correction letter for this very key
    // and carry the authority's protocol. Anything else stays in the folder untouched.
    if (platform::OnlyDigits(inf.chNFe) != chave || inf.tpEvento != ::nfe::teCCe || evento.retEvento.empty() ||
        evento.retEvento.front().nProt.empty()) {
      continue;
    }
    const int numero = inf.nSeqEvento;
    bool guardada = false;
    // A letter already among the rows is not stored twice; its file is only removed below. This
    // covers a file that outlived an earlier successful store.
    for (size_t r = 0; r < cartas.RowCount() && !guardada; ++r) {
      guardada = InteiroDe(cartas.Get(r, "NTFC_NUMERO_CARTA")) == numero;
    }
    if (!guardada) {
      const std::string protocolo = evento.retEvento.front().nProt;
      try {
        // Letter row and log entry share this scope's transaction, and the commit comes after
        // both.
        shared::OperationScope escopo(f);
        const size_t linha = cartas.Append();
        cartas.Set(linha, "NTFC_NUMERO_CARTA", static_cast<int32_t>(numero));
        cartas.Set(linha, "NTFC_DESCRICAO", inf.detEvento.xCorrecao);
        // The path ends in NomeArquivoCarta(), the name under which XmlCarta later looks for the
        // event. The XML goes into the row before it is posted.
        dm_.SalvaXmlCartadeCorrecao(evento.XML, std::filesystem::path(dm_.GetTempDir()) / NomeArquivoCarta(), linha);
        cartas.Post(linha);
        const platform::db::ApplyResult r = cartas.ApplyUpdates(escopo.Transaction());
        if (!r.Ok()) throw std::runtime_error(r.conflicts.front().message);
        dm_.StatusNota("Editar");
        // The value is put back after the log entry is added, so that the logging does not change
        // what other code finds there.
        const std::string retorno = f.WindowsReturn();
        dm_.AdicionaLog("Carta de Correção " + std::to_string(numero) +
                        " registrada na SEFAZ e gravada agora no sistema.\rProtocolo de Autorização: " + protocolo);
        f.SetWindowsReturn(retorno);
        dm_.GravaNota(escopo.Transaction());
        escopo.Commit();
        // Merged only after the commit: until then the handler below must still be able to cancel
        // the row.
        cartas.MergeChangeLog();
      } catch (const std::exception&) {
        // Still not stored: the file stays for the next try, and the new
        // letter is numbered after this one.
        cartas.CancelUpdates();
        dm_.DescartaNota();
        pendente = std::max(pendente, numero);
        continue;
      }
    }
    // Reached only when the letter is in the rows, either from before or stored just now; a failed
    // store has already moved on to the next file.
    TdmNfe::LimpaArquivo(arquivo);
  }
  // Reloads the letters so that Mostrar counts what the database now holds.
  dm_.cdsNotaFiscalAfterScroll();
  return pendente;
}

// ---- Confirming ----------------------------------------------------------------------

bool CartaCorrecao::Confirmar(const std::string& correcao, std::optional<size_t> linha) {
  switch (modo_) {
    case TModeCC::mcCriar:
      if (!Criar(correcao)) return false;
      // Criar also returns true when the authority refused the letter or the store failed. Only a
      // stored letter leaves the mode at mcImprimir with the row index still set.
      if (modo_ == TModeCC::mcImprimir && linhaNova_) {
        // The letter is valid once registered: that is said first, and a
        // printout that fails is only a warning after it.
        dm_.Funcoes().Alerta("Carta de Correção registrada na SEFAZ.\r\nProtocolo de Autorização: " + protocolo_,
                             platform::kAlertaInformacao);
        Imprimir(*linhaNova_, true);
      }
      return true;
    case TModeCC::mcImprimir:
      if (linha) Imprimir(*linha, false);
      return true;
    case TModeCC::mcSalvarXml:
      if (linha) SalvarXml(*linha);
      // Keeps the dialog open, so further letters can be saved.
      return false;
    case TModeCC::mcEnviarEmail:
      return false;
  }
  return false;
}

// Works in three stages: check the text, send the event, then store the outcome. Errors while
// sending only fill the result text; errors while storing depend on whether the authority had
// already registered the event.
bool CartaCorrecao::Criar(const std::string& correcao) {
  TFuncoes& f = dm_.Funcoes();
  ::nfe::TFiscalNFe& componente = dm_.FiscalNFe();
  // The minimum is measured without the surrounding blanks, so ten letters followed by ten spaces
  // are refused. The maximum below counts the text as it is, because that is what is sent.
  if (Caracteres(platform::TrimSpaceCopy(correcao)) < 15) {
    f.Alerta(kCartaCurta, platform::kAlertaInformacao);
    return false;
  }
  if (Caracteres(correcao) > 1000) {
    f.Alerta(kCartaLonga, platform::kAlertaInformacao);
    return false;
  }
  // Needs a Mostrar in mcCriar beforehand. The index is cleared again when a letter fails, so
  // another attempt needs a new Mostrar.
  if (!linhaNova_) throw std::logic_error("Nenhuma carta de correção nova em edição.");
  const size_t linha = *linhaNova_;
  auto& cartas = dm_.cdsCartaCorrecao;

  std::string resultado;
  bool armazenada = false;
  std::string protocoloArmazenado;
  protocolo_.clear();
  {
    shared::Aguarde aguarde(f);
    bool enviada = false;
    // Stays empty until the authority has registered the letter. The handler of the store reads it
    // to decide whether there is an event to rescue, which is why it is declared outside both try
    // blocks.
    std::string xmlProcessado;
    std::string protocolo;
    std::string chave;
    int sequencia = 0;
    try {
      dm_.AtualizaConfigFiscal();
      auto& arquivos = componente.Configuracoes().Arquivos();
      arquivos.SetSalvarEvento(true);
      arquivos.SetSalvar(true);
      arquivos.SetSepararPorModelo(true);
      arquivos.SetPathEvento(dm_.GetTempDir());
      // Runs after the settings above, so it can still change them. That is why the events folder
      // is asked for again when the letter is stored, instead of being taken as the temporary
      // directory.
      if (emissao_.AposConfigurar) emissao_.AposConfigurar(componente);
      ::nfe::TEventoNFe& eventos = componente.EventoNFe();
      // The component is shared through the data module. Leftover events would go out with this
      // one, and the result is later read from the first event of the list.
      eventos.Evento.clear();
      componente.NotasFiscais().Clear();

      const auto& conf = dm_.cdsConf_Nfe;
      const std::string cnpj = conf.RowCount() > 0 ? platform::OnlyDigits(platform::db::FormatValue(conf.Get(0, "CNFE_CNPJ"))) : "";
      chave = platform::OnlyDigits(TextoNota("NTFI_CHAVE_ACESSO_NFE"));
      sequencia = InteiroDe(cartas.Get(linha, "NTFC_NUMERO_CARTA"));
      ::nfe::TInfEvento& evento = eventos.New().InfEvento;
      // Production needs a configuration row with exactly 1; a missing row, a null or unreadable
      // text all end in the test environment.
      evento.tpAmb = conf.RowCount() > 0 && InteiroDe(conf.Get(0, "CNFE_AMBIENTE")) == 1 ? ::nfe::taProducao
                                                                                          : ::nfe::taHomologacao;
      evento.chNFe = chave;
      evento.CNPJ = cnpj;
      evento.dhEvento = TFuncoes::DataServidor(*f.Conexao(), true);
      evento.tpEvento = ::nfe::teCCe;
      evento.nSeqEvento = sequencia;
      evento.detEvento.xCorrecao = correcao;

      const int32_t lote = f.BuscaProximoNumeroLote(0);
      enviada = componente.EnviarEvento(lote);
      if (!enviada) resultado = "[ Erro no processamento da carta.\r" + componente.WebServices().EnvEvento.Mensagem + "]";
    } catch (const std::exception& e) {
      // An exception and a plain false from the sending end alike: nothing is stored, and the text
      // reaches the user in the alert at the end.
      resultado = std::string("[ Erro no processamento da carta.\r") + e.what() + "]";
      enviada = false;
    }

    if (enviada) {
      cartas.Set(linha, "NTFC_DESCRICAO", correcao);
      // The letter's own result, which the event service paired by key and
      // sequence: the first result of the answer may be another document's,
      // and an answer may hold none for the letter.
      const auto& evento = componente.EventoNFe().Evento.front()->RetInfEvento;
      const ::nfe::TRetInfEvento& ret = evento;
      // Zero means no result was paired with this letter, so the message falls back on the status
      // of the answer as a whole.
      if (ret.cStat == 0) {
        const auto& servico = componente.WebServices().EnvEvento;
        resultado = "Carta de Correção:\r" + std::to_string(servico.cStat) + " - " + servico.xMotivo +
                    "\rA resposta da SEFAZ não traz o resultado desta carta.";
      } else {
        resultado = "Carta de Correção:\r" + std::to_string(ret.cStat) + " - " + ret.xMotivo;
      }
      // The component keeps its own copy in the events folder; the letter
      // lives in the database only.
      if (!evento.NomeArquivo.empty()) TdmNfe::LimpaArquivo(evento.NomeArquivo);
      try {
        // Opened for refused letters too: they store no row, but their result still goes into the
        // note's log.
        shared::OperationScope escopo(f);
        if (ret.cStat == 135) {
          // Set before anything that can throw, so that a failure from here on finds the event to
          // recover.
          xmlProcessado = evento.XML;
          protocolo = ret.nProt;
          // With no XML there is nothing to rescue: the handler skips the recovery, and this
          // message joins the result shown at the end.
          if (xmlProcessado.empty()) throw std::runtime_error("Evento registrado sem XML processado.");
          const std::string pasta = componente.Configuracoes().Arquivos().GetPathEvento(::nfe::teCCe, "");
          dm_.SalvaXmlCartadeCorrecao(xmlProcessado, std::filesystem::path(pasta) / (chave + "-procEventoNFe.xml"),
                                      linha);
          cartas.Post(linha);
          // A refused letter row is said in the data module's words first;
          // the recovery below then says where the event was kept.
          const auto recusada = [&](const platform::db::ApplyConflict& conflito) {
            // The handler is optional. Whether or not it is set, this function throws, so no code
            // after a refusal runs.
            if (cartas.OnReconcileError) cartas.OnReconcileError(cartas, conflito);
            throw std::runtime_error(conflito.message);
          };
          platform::db::ApplyResult r;
          try {
            r = cartas.ApplyUpdates(escopo.Transaction());
          } catch (const platform::db::DbError& e) {
            // A database exception is given the shape of a conflict, so both ways of refusing a
            // row are reported alike.
            recusada(platform::db::ApplyConflict{platform::db::RowState::kInserted, {}, e.what()});
          }
          if (!r.Ok()) recusada(r.conflicts.front());
          resultado += "\rProtocolo de Autorização: " + ret.nProt;
        }
        // The letter and the log entry that tells of it are stored together.
        dm_.StatusNota("Editar");
        const std::string retorno = f.WindowsReturn();
        dm_.AdicionaLog(resultado);
        f.SetWindowsReturn(retorno);
        dm_.GravaNota(escopo.Transaction());
        escopo.Commit();
        // Set only once the commit has gone through; a refused letter has its log stored but still
        // counts as not stored.
        armazenada = ret.cStat == 135;
        protocoloArmazenado = protocolo;
      } catch (const std::exception& e) {
        dm_.DescartaNota();
        if (!xmlProcessado.empty()) {
          // The authority holds this sequence number now: losing the event
          // would make the next letter reuse it and be refused.
          Recupera(xmlProcessado, chave, sequencia, protocolo, e.what());
          cartas.CancelUpdates();
          linhaNova_.reset();
          // Closes the dialog without printing: the mode is still mcCriar, and protocolo_ is still
          // empty.
          return true;
        }
        resultado += std::string("\r[") + e.what() + "]";
      }
    }
  }
  if (armazenada) {
    // Made available before Confirmar builds its message from it.
    protocolo_ = protocoloArmazenado;
    cartas.MergeChangeLog();
    modo_ = TModeCC::mcImprimir;
    return true;
  }
  f.Alerta("Erro na geração da Carta de Correção.\r\n" + resultado, platform::kAlertaErro);
  cartas.CancelUpdates();
  linhaNova_.reset();
  // Closes the dialog for a failed letter as well. The row was dropped, so its number is free for
  // the next one.
  return true;
}

// Writes the file first, then tries the log, then tells the user. The first two steps each catch
// their own errors, so the alert appears even when neither disk nor database accepts the event.
void CartaCorrecao::Recupera(const std::string& xml, const std::string& chave, int sequencia,
                             const std::string& protocolo, const std::string& erro) {
  TFuncoes& f = dm_.Funcoes();
  std::string onde;
  try {
    platform::GarantirPastas(pastaRecuperacao_);
    // The sequence number keeps several pending letters of one note apart, and
    // GuardaCartasPendentes relies on this pattern to find them: sequence 3 gives the key followed
    // by "-3-procEventoNFe.xml".
    const std::filesystem::path arquivo =
        pastaRecuperacao_ / (chave + "-" + std::to_string(sequencia) + "-procEventoNFe.xml");
    // Replacing the file in one step keeps a half-written event from being read at the next
    // recovery.
    platform::ReplaceFileAtomically(arquivo, xml);
    onde = arquivo.string();
  } catch (const std::exception& e) {
    // Takes the place of the path in the message, so the user learns that no file was kept.
    onde = std::string("(não foi possível gravar o arquivo: ") + e.what() + ")";
  }
  const std::string texto = "Carta de Correção registrada na SEFAZ (Protocolo de Autorização: " + protocolo +
                            "), mas não gravada no sistema.\r\nO XML do evento foi guardado em: " + onde + "\r[" +
                            erro + "]";
  // The note's log gets the same text when the database takes it.
  try {
    dm_.StatusNota("Editar");
    const std::string retorno = f.WindowsReturn();
    dm_.AdicionaLog(texto);
    f.SetWindowsReturn(retorno);
    // A scope of its own, because the one that failed to store the letter never reached its
    // commit.
    shared::OperationScope escopo(f);
    dm_.GravaNota(escopo.Transaction());
    escopo.Commit();
  } catch (const std::exception&) {
    dm_.DescartaNota();
  }
  f.Alerta(texto, platform::kAlertaErro);
}

// ---- Printing and saving ---------------------------------------------------------------

std::string CartaCorrecao::NomeArquivoCarta() const {
  // Holds no sequence number, so the letters of a note all share this name; the row is what tells
  // them apart.
  return platform::OnlyDigits(TextoNota("NTFI_CHAVE_ACESSO_NFE")) + "-procEventoNFe.xml";
}

// Unpacks the container in memory and picks the entry by name, not by position.
std::string CartaCorrecao::XmlCarta(size_t linha) const {
  const std::string container = platform::db::FormatValue(dm_.cdsCartaCorrecao.Get(linha, "NTFC_XML"));
  if (container.empty()) throw std::runtime_error("Carta de correção sem XML.");
  const auto entradas = shared::DescomprimirBytes(container);
  return entradas[shared::EntradaDaNota(entradas, NomeArquivoCarta())].data;
}

// The event is required and its absence throws. The note's data is optional and is added
// afterwards from the XML stored in the note's own row.
DadosCartaCorrecao CartaCorrecao::DadosImpressao(size_t linha) const {
  ::nfe::TRetEventoNFe evento;
  evento.XML = XmlCarta(linha);
  if (!evento.LerXml()) throw std::runtime_error("XML da carta de correção ilegível.");
  DadosCartaCorrecao d;
  const ::nfe::TInfEvento& inf = evento.InfEvento;
  d.chave = inf.chNFe;
  d.sequencia = inf.nSeqEvento;
  d.correcao = inf.detEvento.xCorrecao;
  d.condicaoUso = inf.detEvento.xCondUso();
  d.evento = inf.dhEvento;
  d.orgao = std::to_string(inf.cOrgaoEfetivo());
  d.ambiente = inf.tpAmb == ::nfe::taProducao ? "PRODUÇÃO" : "HOMOLOGAÇÃO";
  // An event without a result still prints, with protocol and registration time left at their
  // defaults.
  if (!evento.retEvento.empty()) {
    d.protocolo = evento.retEvento.front().nProt;
    d.registro = evento.retEvento.front().dhRegEvento;
  }
  // The note adds who and what; a letter prints without it.
  try {
    // Only the note's own entry, the one its row names; without it the
    // letter prints alone rather than with another document's data.
    const auto notas = shared::DescomprimirBytes(TextoNota("NTFI_XML"));
    const std::string& nota = notas[shared::EntradaDaNota(notas, platform::TrimSpaceCopy(TextoNota("NTFI_ARQUIVO_XML")))].data;
    ::nfe::TFiscalNFe leitor;
    // Loaded into a component of its own, so the notes held by the data module's component are not
    // disturbed.
    leitor.NotasFiscais().LoadFromString(nota, false);
    if (leitor.NotasFiscais().Count() > 0) {
      const ::nfe::TNFe& nfe = leitor.NotasFiscais().Items(0).NFe();
      d.emitente = nfe.emit.xNome;
      d.cnpjEmitente = nfe.emit.CNPJCPF;
      d.ieEmitente = nfe.emit.IE;
      const auto& e = nfe.emit.enderEmit;
      // Optional parts bring their own separator and vanish with it: street "Rua A", number "10",
      // complement "Sala 2" start as "Rua A, 10 Sala 2 - ", and without number and complement as
      // "Rua A - ". A CEP of 0 counts as absent.
      d.enderecoEmitente = e.xLgr + (e.nro.empty() ? "" : ", " + e.nro) + (e.xCpl.empty() ? "" : " " + e.xCpl) +
                           " - " + e.xBairro + " - " + e.xMun + " - " + e.UF +
                           (e.CEP == 0 ? std::string() : " - CEP " + ::nfe::FormatarCEP(e.CEP));
      d.destinatario = nfe.dest.xNome;
      d.documentoDestinatario = nfe.dest.CNPJCPF;
      d.numero = nfe.ide.nNF;
      d.serie = nfe.ide.serie;
      d.modelo = nfe.ide.mod;
      d.emissao = nfe.ide.dhEmi;
    }
  } catch (const std::exception&) {
  }
  return d;
}

// Turns each standard exception into an alert, so a printing problem cannot disturb a letter that
// is already stored. A missing destination is thrown inside the try to take the same route.
void CartaCorrecao::Imprimir(size_t linha, bool recemRegistrada) {
  try {
    if (destino_ == nullptr) throw std::runtime_error("Nenhuma impressora definida.");
    destino_->ImprimirEvento(DadosImpressao(linha));
  } catch (const std::exception& e) {
    const std::string texto = std::string("Carta de correção não impressa.\r[") + e.what() + "]";
    if (recemRegistrada) {
      dm_.Funcoes().Alerta(texto + "\rA carta vale mesmo sem a impressão. Para imprimi-la depois: Ferramentas › "
                                   "Imprimir Carta de Correção.",
                           platform::kAlertaAviso);
    } else {
      dm_.Funcoes().Alerta(texto, platform::kAlertaErro);
    }
  }
}

void CartaCorrecao::SalvarXml(size_t linha) {
  TFuncoes& f = dm_.Funcoes();
  platform::Prompts* perguntas = f.Perguntas();
  // Without a way to ask there is no folder, so nothing is written and nothing is said; a
  // cancelled choice ends the same way.
  if (perguntas == nullptr) return;
  const std::optional<std::string> pasta = perguntas->EscolhePasta(kTituloPastaCarta, "");
  if (!pasta || pasta->empty()) return;
  dm_.FiscalNFe().EventoNFe().Evento.clear();
  // Only the letter's own entry is written: the key followed by
  // "-procEventoNFe.xml".
  std::string ultimo;
  try {
    const std::string nome = NomeArquivoCarta();
    // Checked before the join, since an absolute name would replace the chosen folder in the path
    // and one with ".." would lead out of it.
    if (!platform::IsPlainFileName(nome)) throw shared::XmlZipError("Nome de arquivo inválido: " + nome);
    const std::filesystem::path arquivo = std::filesystem::path(*pasta) / nome;
    // The event is extracted before the write begins, so a letter without XML leaves the folder as
    // it was.
    shared::WriteFileReplacing(arquivo, XmlCarta(linha));
    ultimo = arquivo.string();
  } catch (const std::exception& e) {
    f.Alerta(std::string("Não foi possível salvar a carta de correção.\r[") + e.what() + "]", platform::kAlertaErro);
    return;
  }
  // Success is announced only when the file is really found at its place.
  if (!ultimo.empty() && std::filesystem::exists(ultimo)) {
    f.Alerta("Carta de correção salva com sucesso em:" + ultimo, platform::kAlertaAviso);
  }
}

}  // namespace packages::nfe
