/*
 * Connects a fiscal document component to its settings, its SSL facade, its mail component and its
 * files. Inicializar has to run first, because the table, schema and saving methods read
 * configuracoes_ without a check. Service lookups share one table, parsed on first use, and follow
 * redirects between its sections until a URL turns up; a schema file may then settle the final
 * version. Save errors pass through the log handler, which can mark them as handled; otherwise
 * they are thrown.
 */
#include "nfe_component/component/fiscal_dfe.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "nfe_component/component/declaracao_xml.h"
#include "nfe_component/component/partes_do_caminho.h"
#include "platform/core/runtime_folder.h"
#include "nfe_component/util/numero.h"
#include "nfe_component/util/texto.h"
#include "platform/core/ascii_text.h"
#include "platform/core/text_file.h"
#include "platform/core/whole_file.h"
#include "platform/core/win1252.h"

namespace nfe {

namespace {

// Stands between a schema's base name and its version, as in "nfe_v4.00.xsd". VersaoDoNomeSchema
// skips it with a fixed length of 2, so the two must change together.
constexpr const char* kMarcaVersao = "_v";

std::string Minusculas(std::string_view texto) { return MinusculasAscii(texto); }

// The length test comes first, so a text shorter than the prefix is simply no match.
bool ComecaSemCaixa(std::string_view texto, std::string_view prefixo) {
  return texto.size() >= prefixo.size() && Minusculas(texto.substr(0, prefixo.size())) == Minusculas(prefixo);
}

}  // namespace

// Only the facade is created here; configuracoes_ is filled by Inicializar.
TFiscalDFe::TFiscalDFe() : ssl_(std::make_unique<TDFeSSL>()) {}

TFiscalDFe::~TFiscalDFe() = default;

void TFiscalDFe::Inicializar() {
  configuracoes_ = CriarConfiguracoes();
  configuracoes_->SetName("Configuracoes");
  // Hand the current settings to the facade; from here on every setter of
  // the configuration does it itself.
  const TConfiguracoes& c = *configuracoes_;
  const auto& cert = c.Certificados();
  // The certificate can come from a URL, a file or raw data. A source left empty is not passed on,
  // so the facade keeps what it has for it.
  if (!cert.URLPFX().empty()) ssl_->SetURLPFX(cert.URLPFX());
  if (!cert.ArquivoPFX().empty()) ssl_->SetArquivoPFX(cert.ArquivoPFX());
  if (!cert.DadosPFX().empty()) ssl_->SetDadosPFX(cert.DadosPFX());
  ssl_->SetNameSpaceURI(NamespaceDFe());
  ssl_->SetNumeroSerie(cert.NumeroSerie());
  ssl_->SetSenha(cert.Senha());
  const auto& ws = c.WebServices();
  ssl_->SetProxyHost(ws.ProxyHost());
  ssl_->SetProxyPass(ws.ProxyPass());
  ssl_->SetProxyPort(ws.ProxyPort());
  ssl_->SetProxyUser(ws.ProxyUser());
  ssl_->SetTimeOut(ws.TimeOut());
  ssl_->SetTimeOutPorThread(ws.TimeOutPorThread());
  ssl_->SetSSLType(ws.SSLType());
  ssl_->SetSSLCryptLib(c.Geral().SSLCryptLib());
  ssl_->SetSSLHttpLib(c.Geral().SSLHttpLib());
  ssl_->SetSSLXmlSignLib(c.Geral().SSLXmlSignLib());
  // The new configuration may carry other table lines, so the next lookup has to parse them again.
  tabelaCarregada_ = false;
}

// The configuration gets a pointer back to this component, and the caller takes ownership of it.
std::unique_ptr<TConfiguracoes> TFiscalDFe::CriarConfiguracoes() {
  auto c = std::make_unique<TConfiguracoes>(this);
  c->Inicializar();
  return c;
}

// Passing false forces a new parse, but of the lines already in Params; LerParams runs only when
// there are none.
void TFiscalDFe::CarregarTabelaServicos(bool somenteSeNecessario) {
  if (somenteSeNecessario && tabelaCarregada_) return;
  TWebServicesConf& ws = configuracoes_->WebServices();
  if (ws.Params().empty()) ws.LerParams();
  std::string texto;
  for (const std::string& linha : ws.Params()) {
    texto += linha;
    texto += "\r\n";
  }
  tabelaServicos_ = platform::IniFile::FromText(texto);
  // Set last, so that an exception while reading or parsing leaves the table marked as not loaded
  // and the next call tries again.
  tabelaCarregada_ = true;
}

// The reference is to the member itself, whose content changes when the table is loaded again.
const platform::IniFile& TFiscalDFe::TabelaServicos() {
  CarregarTabelaServicos(true);
  return tabelaServicos_;
}

// An empty name makes LerServicoDaTabela skip the schema step and keep the version found in the
// table.
std::string TFiscalDFe::NomeSchemaServico(const std::string&) const { return {}; }

// Cuts the version out of a schema file name: in "nfe_v4.00.xsd" the marker is at 3, the version
// starts at 5 and the extension at 9, which gives "4.00". A name without the marker gives an empty
// text.
std::string TFiscalDFe::VersaoDoNomeSchema(const std::string& arquivo) const {
  const size_t marca = arquivo.find(kMarcaVersao);
  if (marca == std::string::npos) return {};
  const size_t inicio = marca + 2;
  const size_t ext = Minusculas(arquivo).find(".xsd", inicio);
  if (ext == std::string::npos) {
    if (arquivo.size() <= inicio) return {};
    return arquivo.substr(inicio, arquivo.size() - inicio - 1);
  }
  return arquivo.substr(inicio, ext - inicio);
}

std::string TFiscalDFe::VersaoParaTexto(double versao) const {
  // Written as a negation so that NaN also gives an empty text.
  if (!(versao > 0)) return {};
  return FormatarDecimal(versao, 2);
}

// Text that is not a number gives 0, which the searches for schemas and table keys take as "no
// version" and pass over.
double TFiscalDFe::TextoParaVersao(const std::string& texto) const {
  double valor = 0;
  if (!TextoParaDouble(texto, valor)) return 0;
  return valor;
}

void TFiscalDFe::LocalizarArquivoSchema(const std::string& nome, double& versao, std::string& arquivo) {
  if (nome.empty()) return;
  arquivo.clear();
  const std::string pasta = configuracoes_->Arquivos().PathSchemas();
  // The file list is kept for as long as the folder stays the same, so the disk is read once per
  // folder, not once per lookup.
  if (pasta != pastaSchemasCache_) {
    listaSchemas_.clear();
    pastaSchemasCache_ = pasta;
  }
  if (listaSchemas_.empty()) {
    // With the error code a folder that can't be read ends the loop instead of throwing, and the
    // empty list then leads to the message below, which names the folder.
    std::error_code erro;
    for (std::filesystem::directory_iterator it(pasta, erro), fim; !erro && it != fim; it.increment(erro)) {
      const std::string n = it->path().filename().string();
      if (n.size() > 4 && Minusculas(n.substr(n.size() - 4)) == ".xsd") listaSchemas_.push_back(n);
    }
    if (listaSchemas_.empty()) {
      throw EFiscalDFeException("Nenhum arquivo de Schema encontrado na pasta: \r\n" + pasta);
    }
    // Directory order is unspecified; sorting makes the choice repeatable when two names carry the
    // same version.
    std::sort(listaSchemas_.begin(), listaSchemas_.end());
  }
  const std::string desejado =
      versao != 0 ? nome + kMarcaVersao + VersaoParaTexto(versao) + ".xsd" : nome + ".xsd";
  const auto exato = std::find_if(listaSchemas_.begin(), listaSchemas_.end(),
                                  [&](const std::string& n) { return platform::EqualsIgnoreCase(n, desejado); });
  if (exato != listaSchemas_.end()) {
    // Takes the name as it is on disk, not the one built above, since the two may differ in case
    // and some file systems tell them apart.
    arquivo = *exato;
  } else if (versao > 0) {
    double melhor = 0;
    const std::string prefixo = nome + kMarcaVersao;
    for (const std::string& n : listaSchemas_) {
      if (!ComecaSemCaixa(n, prefixo)) continue;
      const double v = TextoParaVersao(VersaoDoNomeSchema(n));
      // The strict comparison keeps the first name in sorted order when versions are equal.
      if (v > 0 && v > melhor && v <= versao) {
        arquivo = n;
        melhor = v;
      }
    }
    versao = melhor;
  }
  // No separator is added here, so PathSchemas has to end in one.
  if (!arquivo.empty()) arquivo = pasta + arquivo;
}

std::string TFiscalDFe::NomeModeloDFe() const { return {}; }

std::string TFiscalDFe::NamespaceDFe() const { return {}; }

void TFiscalDFe::EnviarPorEmail(const std::string& para, const std::string& assunto,
                                const std::vector<std::string>& mensagem, const std::vector<std::string>& cc,
                                const std::vector<std::string>& anexos, const std::string* stream,
                                const std::string& nomeStream, const std::vector<std::string>& listaA,
                                const std::vector<std::string>& listaB) {
  if (mail_ == nullptr) throw EFiscalDFeException("Componente FiscalMail não associado");
  mail_->Clear();
  mail_->AddAddress(para);
  mail_->SetSubject(assunto);
  // Without lines no body is set, and the message stays as Clear left it.
  if (!mensagem.empty()) {
    std::string corpo;
    for (const auto& linha : mensagem) corpo += linha + "\r\n";
    // The plain-text alternative: the body without markup.
    std::string texto;
    // The state runs over the joined text, so a tag broken across two lines is still removed
    // whole. "<b>Oi</b>" leaves "Oi".
    bool dentroTag = false;
    for (char c : corpo) {
      if (c == '<') dentroTag = true;
      else if (c == '>') dentroTag = false;
      else if (!dentroTag) texto += c;
    }
    mail_->SetBody(corpo, texto);
  }
  mail_->ClearAttachments();
  if (stream != nullptr) mail_->AddAttachment(*stream, nomeStream);
  for (const auto& a : anexos) mail_->AddAttachmentFile(a);
  for (const auto& e : cc) mail_->AddCC(e);
  // The names don't tell the two lists apart: the first holds the reply-to addresses, the second
  // the blind copies.
  for (const auto& e : listaA) mail_->AddReplyTo(e);
  for (const auto& e : listaB) mail_->AddBCC(e);
  mail_->Send();
}

// `versao` is a local copy that the lookup overwrites, so the caller gets the version really
// found, or its own value back when no versioned entry exists.
double TFiscalDFe::LerVersaoServico(const std::string& modelo, const std::string& uf, TpcnTipoAmbiente ambiente,
                                    const std::string& servico, double versao) {
  std::string url, wsdl, acao;
  LerServicoDaTabela(modelo, uf, ambiente, servico, versao, url, wsdl, acao);
  return versao;
}

std::string TFiscalDFe::LerURLServico(const std::string& modelo, const std::string& uf, TpcnTipoAmbiente ambiente,
                                      const std::string& servico, double versao) {
  std::string url, wsdl, acao;
  LerServicoDaTabela(modelo, uf, ambiente, servico, versao, url, wsdl, acao);
  return url;
}

bool TFiscalDFe::GravarArquivo(const std::string& nomeArquivo, const std::string& conteudo, const std::string& pasta,
                               bool conteudoEhUTF8) {
  return GravarArquivoComo(nomeArquivo, conteudo, pasta, conteudoEhUTF8, Gravacao::kDuravel);
}

// A bare file name goes to PathSalvar, and the content is taken to be UTF-8 already.
bool TFiscalDFe::GravarCopiaDiagnostico(const std::string& nomeArquivo, const std::string& conteudo) {
  return GravarArquivoComo(nomeArquivo, conteudo, "", true, Gravacao::kParaLeitores);
}

// Returns false only when the log handler marked the error as handled; an unhandled one leaves as
// an exception.
bool TFiscalDFe::GravarArquivoComo(const std::string& nomeArquivo, const std::string& conteudo,
                                   const std::string& pasta, bool conteudoEhUTF8, Gravacao gravacao) {
  try {
    const std::string nome = ParteArquivo(nomeArquivo);
    if (nome.empty()) throw EFiscalDFeException("Nome de arquivo não informado");
    std::string dir = PartePasta(nomeArquivo);
    // A folder inside the file name wins over `pasta`, and PathSalvar is the last resort.
    if (dir.empty()) dir = pasta;
    if (dir.empty()) dir = configuracoes_->Arquivos().PathSalvar();
    if (dir.back() != '/') dir += '/';

    std::string texto = conteudo;
    SubstituirTodos(texto, "<-><->", "");
    if (!texto.empty() && !DeclaraUTF8(texto)) {
      std::string corpo = SemDeclaracao(texto);
      // Bytes that already form valid UTF-8 are kept even if the caller said otherwise, as
      // converting them again would garble the accents. A lone E9, "é" in Windows-1252, is not
      // valid and becomes C3 A9.
      if (!conteudoEhUTF8 && !platform::IsValidUtf8(corpo)) corpo = platform::Win1252ToUtf8(corpo);
      texto = kDeclaracaoUTF8 + corpo;
    }
    platform::GarantirPastas(dir);
    // An empty content leaves an existing file as it is.
    if (!texto.empty() || !std::filesystem::exists(dir + nome)) {
      if (gravacao == Gravacao::kDuravel) {
        platform::WriteTextFile(dir + nome, texto, platform::TextEncoding::kAsIs);
      } else {
        platform::ReplaceFileForReaders(dir + nome, texto);
      }
    }
    return true;
  } catch (const EFiscalDFeException& e) {
    bool tratado = false;
    RegistrarLog(std::string("ERRO: ") + e.what(), tratado);
    // The bare rethrow keeps the original exception and its message, without the "Erro ao salvar."
    // that other errors get.
    if (!tratado) throw;
    return false;
  } catch (const std::exception& e) {
    LevantarErro("Erro ao salvar.", &e);
    return false;
  }
}

void TFiscalDFe::RegistrarLog(const std::string& linha, bool& tratado) {
  // Reset before the call, so an error counts as unhandled when there is no handler or the handler
  // leaves the flag alone.
  tratado = false;
  if (!linha.empty() && onGerarLog_) onGerarLog_(linha, tratado);
}

// Returns normally only if the log handler marked the error as handled, so callers need a result
// ready for that case.
void TFiscalDFe::LevantarErro(const std::string& mensagem, const std::exception* causa) {
  std::string texto = mensagem;
  if (causa != nullptr) texto = mensagem.empty() ? std::string(causa->what()) : mensagem + "\r\n" + causa->what();
  bool tratado = false;
  RegistrarLog("ERRO: " + texto, tratado);
  if (!tratado) throw EFiscalDFeException(texto);
}

void TFiscalDFe::LerChaveVersionada(const std::string& secao, const std::string& servico, std::string& valor,
                                    double& versao) {
  valor.clear();
  double v = versao;
  CarregarTabelaServicos(true);
  if (secao.empty() || !tabelaServicos_.SectionExists(secao)) return;
  const std::string prefixo = MaiusculasAscii(servico + "_");
  std::string chave = prefixo + FormatarDecimal(v, 2);
  if (tabelaServicos_.ReadString(secao, chave).empty()) {
    // The search starts from 0 while the upper limit stays the requested `versao`, which is why
    // the two are kept apart.
    v = 0;
    for (const std::string& k : tabelaServicos_.ReadSection(secao)) {
      const std::string maiuscula = MaiusculasAscii(k);
      if (maiuscula.compare(0, prefixo.size(), prefixo) != 0) continue;
      const double encontrada = TextoParaVersao(maiuscula.substr(prefixo.size()));
      if (encontrada > v && encontrada <= versao) {
        v = encontrada;
        chave = k;
      }
    }
  }
  versao = v;
  valor = v > 0 ? tabelaServicos_.ReadString(secao, chave) : tabelaServicos_.ReadString(secao, servico);
}

void TFiscalDFe::LerServicoDaTabela(const std::string& modelo, const std::string& uf, TpcnTipoAmbiente ambiente,
                                    const std::string& servico, double& versao, std::string& url,
                                    std::string& servicoWsdl, std::string& soapAction) {
  if (modelo.empty()) throw EFiscalDFeException("ModeloDFe não pode ser vazio");
  if (uf.empty()) throw EFiscalDFeException("UF não pode ser vazia");
  CarregarTabelaServicos(true);
  const std::string& nomeTabela = configuracoes_->WebServices().NomeRecursoServicos();

  // For example "NFe_SP_P" for production; any other environment takes "H".
  std::string secao = modelo + "_" + uf + "_" + (ambiente == taProducao ? "P" : "H");
  double v = 0;
  auto lerSecao = [&] {
    // Each section starts again from the requested version, so a miss in one section doesn't lower
    // the limit for the next.
    v = versao;
    LerChaveVersionada(secao, servico, url, v);
    // The WSDL and SoapAction entries name other sections to search. `v` now holds the version of
    // the URL, so neither text can come from a newer version than the URL does.
    LerChaveVersionada(tabelaServicos_.ReadString(secao, "WSDL"), servico, servicoWsdl, v);
    LerChaveVersionada(tabelaServicos_.ReadString(secao, "SoapAction"), servico, soapAction, v);
  };
  lerSecao();

  std::vector<std::string> visitadas;
  while (url.empty()) {
    // Section names are compared in upper case, so a loop is found even if the spelling varies.
    // With A pointing to B and B to A, the third round finds A already visited and stops.
    if (std::find(visitadas.begin(), visitadas.end(), MaiusculasAscii(secao)) != visitadas.end()) {
      throw EFiscalDFeException("Redirecionamento circular detectado: Sessão \"" + secao + "\" no arquivo \"" +
                                nomeTabela + "\"");
    }
    visitadas.push_back(MaiusculasAscii(secao));
    // LerChaveVersionada gives the same empty result for a missing section and a missing key; this
    // test separates them so that the message fits the cause.
    if (!tabelaServicos_.SectionExists(secao)) {
      throw EFiscalDFeException("Sessão \"" + secao + "\", não encontrada no arquivo \"" + nomeTabela + "\"");
    }
    const std::string usar = tabelaServicos_.ReadString(secao, "Usar");
    if (usar.empty()) {
      throw EFiscalDFeException("URL para o serviço \"" + servico + "\" não encontrada na sessão \"" + secao +
                                "\" no arquivo \"" + nomeTabela + "\"");
    }
    secao = usar;
    // The lambda captures `secao` by reference, so this call reads the section just assigned.
    lerSecao();
  }

  const std::string esquema = NomeSchemaServico(servico);
  if (!esquema.empty()) {
    // The schema search starts from the requested version, not from the one in the table, and its
    // result takes precedence when a file is found.
    double w = versao;
    std::string arquivo;
    LocalizarArquivoSchema(esquema, w, arquivo);
    if (w > 0) v = w;
  }
  // When only unversioned entries were found `v` is 0, and the caller keeps the version it asked
  // for.
  if (v > 0) versao = v;
}

}  // namespace nfe
