/*
 * Keeps the Pix settings as two INI texts in one GENERICA_BLOB row and converts the first of them
 * to and from the editor's control values. Loading decodes both texts and, when the chosen
 * provider is Inter, writes its embedded key and certificate to private files. Saving goes the
 * other way: the second text is rebuilt from the first, with those files embedded, and then both
 * are stored. One field table drives the initial values, the loading and the writing of the
 * editor, so a new setting is added there.
 */
#include "packages/configuracoes/pix_configuracao.h"

#include <sys/stat.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

#include "platform/core/base64.h"
#include "platform/core/error.h"
#include "platform/core/runtime_folder.h"
#include "platform/core/whole_file.h"
#include "platform/core/win1252.h"

namespace packages::configuracoes {

namespace fs = std::filesystem;

namespace {

constexpr char kSemConexao[] =
    "Para acessar os dados de acesso à Dashboard é necessário estar conectado ao banco de dados.";
constexpr char kErroCarregar[] = "Não foi possível buscar as configurações de acesso, verifique a tabela generica_blob.";
// Used as the beginning of the message; the reason follows after two line breaks.
constexpr char kErroGravar[] = "Não foi possível salvar as configurações de pix.";

// Column 1 is the full settings text and column 2 the provider text. The three key values must
// stay equal to those in kUpdateOrInsert, or a save would land in a row that is never read.
constexpr char kSelect[] =
    "SELECT CAST(SUBSTRING(GEBL_BLOB1 FROM 1 FOR 32000) AS VARCHAR(32000)) GEBL_BLOB1, CAST(SUBSTRING(GEBL_BLOB2 FROM 1 "
    "FOR 32000) AS VARCHAR(32000)) GEBL_BLOB2 FROM GENERICA_BLOB WHERE    GEBL_GENE_TGEN_ID = 43 AND GEBL_GENE_EMPR_ID "
    "= 0 AND GEBL_GENE_ID = 0";

// The parameter names are one off from the columns: :BLOB fills GEBL_BLOB1 and :BLOB1 fills
// GEBL_BLOB2. The matching clause makes a second save update the same row instead of adding
// another.
constexpr char kUpdateOrInsert[] =
    "update or insert into GENERICA_BLOB (GEBL_ID, GEBL_GENE_EMPR_ID, GEBL_GENE_TGEN_ID, GEBL_GENE_ID, GEBL_BLOB1, "
    "GEBL_BLOB2,\r\n"
    "GEBL_DTA_CADASTRO, GEBL_USER_ID)\r\n"
    "values ( 1, 0, 43, 0, :BLOB, :BLOB1, (SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE),\r\n"
    "0)\r\n"
    "matching (GEBL_GENE_EMPR_ID, GEBL_GENE_TGEN_ID, GEBL_GENE_ID)";

constexpr char kPastaPix[] = "pix-config";

// One section of an INI text as the settings write them.
using SecaoIni = std::pair<std::string, std::vector<std::pair<std::string, std::string>>>;

// A value never spans lines: a line break would start a key of its own.
std::string UmaLinha(std::string valor) {
  // Both break characters are dropped, not replaced: "a\r\nb" is stored as "ab".
  std::erase_if(valor, [](char c) { return c == '\r' || c == '\n'; });
  return valor;
}

// Writes sections and keys in the order given, each section closed by a blank line: "[PIX]",
// "PSP=10", then an empty line. Only values are freed of line breaks; section and key names must
// come without them.
std::string TextoIni(const std::vector<SecaoIni>& secoes) {
  std::string texto;
  for (const auto& [secao, chaves] : secoes) {
    texto += "[" + secao + "]\r\n";
    for (const auto& [chave, valor] : chaves) texto += chave + "=" + UmaLinha(valor) + "\r\n";
    texto += "\r\n";
  }
  return texto;
}

std::string Aparado(std::string_view texto) {
  const auto inicio = texto.find_first_not_of(" \t\r\n");
  // A text of blanks only gives an empty result; without this return the positions below would be
  // npos.
  if (inicio == std::string_view::npos) return {};
  const auto fim = texto.find_last_not_of(" \t\r\n");
  return std::string(texto.substr(inicio, fim - inicio + 1));
}

bool ArquivoExiste(const fs::path& caminho) {
  std::error_code erro;
  // The error_code overload reports an unreadable path as false instead of throwing. A folder is
  // no regular file and gives false as well.
  return !caminho.empty() && fs::is_regular_file(caminho, erro);
}

// The whole trimmed text must be the number: " 12 " gives 12, while "12a", an empty text or a
// number beyond 64 bits gives padrao.
int64_t Inteiro(const std::string& texto, int64_t padrao = 0) {
  const std::string t = Aparado(texto);
  int64_t valor = 0;
  const auto [fim, falha] = std::from_chars(t.data(), t.data() + t.size(), valor);
  return !t.empty() && falha == std::errc() && fim == t.data() + t.size() ? valor : padrao;
}

// "1,5" or "1.5" as a number written with "."; "0" when it is none.
std::string Decimal(const std::string& texto) {
  std::string t = Aparado(texto);
  // Every comma becomes a point, so "1.234,5" turns into "1.234.5"; the parse stops at the second
  // point and the result is "0". Thousands separators are therefore not accepted.
  for (char& c : t) {
    if (c == ',') c = '.';
  }
  double valor = 0;
  const auto [fim, falha] = std::from_chars(t.data(), t.data() + t.size(), valor);
  // from_chars also reads "inf" and "nan" as numbers, which is why the finite check is needed
  // besides the error and end checks.
  if (t.empty() || falha != std::errc() || fim != t.data() + t.size() || !std::isfinite(valor)) return "0";
  // Plain digits, never an exponent: the point of sale and the user read it as typed.
  char buffer[400];
  // "1e3" comes out as "1000". In fixed form the largest double has 309 digits and the smallest
  // ones a little over 320 characters, so the buffer is large enough.
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, valor, std::chars_format::fixed);
  if (r.ec != std::errc()) return "0";
  return std::string(buffer, r.ptr);
}

// The owner-only mode is set when the folder is created, before a key is written into it. A folder
// that exists already is left as it is.
void CriaPastaPrivada(const fs::path& pasta) {
  if (fs::is_directory(pasta)) return;
  platform::GarantirPastas(pasta);
  fs::permissions(pasta, fs::perms::owner_all, fs::perm_options::replace);
}

}  // namespace

// ---- TPixConfiguracao --------------------------------------------------------------

TPixConfiguracao::TPixConfiguracao(TFuncoes* funcoes, fs::path pastaPrograma)
    : funcoes_(funcoes), pasta_(pastaPrograma.empty() ? fs::path(TFuncoes::GetInstallDIR()) : std::move(pastaPrograma)) {
  // Checked once here, so the other methods use funcoes_ without a null test. The object only
  // borrows the pointer, which must outlive it.
  if (funcoes_ == nullptr || funcoes_->Conexao() == nullptr || !funcoes_->Conexao()->IsOpen()) {
    throw EPixConfiguracao(kSemConexao);
  }
}

// The position in the list is the number saved under PIX/PSP, for example 10 for "Inter".
// Inserting or reordering names would give saved settings another provider; new ones belong at the
// end.
std::string TPixConfiguracao::InttoPSPString(int psp) {
  static const char* const kNomes[] = {"Shippay",  "Banco do Brasil", "Itaú",        "Santander", "Sicredi",
                                       "Sicoob",   "PagSeguro",       "GerenciaNet", "Bradesco",  "PIXPDV",
                                       "Inter",    "Ailos",           "Matera",      "Cielo",     "Mercado Pago",
                                       "Gate2All", "Banrisul",        "C6 Bank",     "App Less"};
  // An unknown number gives an empty name, which equals no provider, so the Inter steps are
  // skipped for it.
  if (psp < 0 || psp >= static_cast<int>(std::size(kNomes))) return {};
  return kNomes[psp];
}

// A relative name such as "InterCertificado.pem" is taken from the program folder and an absolute
// one is left alone. An empty name stays empty; joined to the folder it would name the folder
// itself.
fs::path TPixConfiguracao::Caminho(const std::string& arquivo) const {
  if (arquivo.empty()) return {};
  const fs::path caminho(arquivo);
  return caminho.is_absolute() ? caminho : pasta_ / caminho;
}

std::string TPixConfiguracao::Encodeb64Stream(const fs::path& arquivo) {
  if (!ArquivoExiste(arquivo)) throw EPixConfiguracao("Arquivo não encontrado: " + arquivo.string());
  std::string bytes;
  // The file can still vanish or be unreadable after the check above, and then gives the same
  // message.
  try {
    bytes = platform::ReadWholeFile(arquivo);
  } catch (const platform::FileError&) {
    throw EPixConfiguracao("Arquivo não encontrado: " + arquivo.string());
  }
  return platform::Base64Codifica(bytes);
}

void TPixConfiguracao::Decodeb64Stream(std::string_view base64, const fs::path& arquivo) {
  const auto bytes = platform::Base64Decodifica(base64);
  // Undecodable text is refused before the target is touched, so an existing file keeps its
  // content.
  if (!bytes) throw EPixConfiguracao("Conteúdo inválido para " + arquivo.string());
  // Keys and certificates: readable by this user only, also when replacing a file.
  try {
    platform::ReplaceFileAtomically(arquivo, *bytes, 0600);
  } catch (const platform::FileError& e) {
    // A failed write leaves as a filesystem_error and bad content as an EPixConfiguracao, so a
    // caller of CarregarConfiguracao has to expect both.
    throw fs::filesystem_error(e.what(), arquivo, std::make_error_code(std::errc::io_error));
  }
}

// The order matters: the second step reads the provider number and the embedded files from the two
// texts that the first one fills.
void TPixConfiguracao::CarregarConfiguracao() {
  AtualizarParametrosPix();
  AtualizarParametrosPSP();
}

void TPixConfiguracao::AtualizarParametrosPSP() { PrepararAtualizarPspInter(); }

void TPixConfiguracao::AtualizarParametrosPix() {
  std::vector<std::string> linhas;
  std::string erro;
  // No row counts as a failure just like a database error, and the check protects the front()
  // calls below.
  if (!funcoes_->SelectSQL(kSelect, linhas, erro, ";") || linhas.empty()) throw EPixConfiguracao(kErroCarregar);
  // Base64 has no ";" in its alphabet, so the separator cannot occur inside a column.
  const auto completo = platform::Base64Decodifica(TFuncoes::Buscar_Coluna(linhas.front(), 1, ";"));
  const auto psp = platform::Base64Decodifica(TFuncoes::Buscar_Coluna(linhas.front(), 2, ";"));
  // Both columns are decoded before either member is assigned, so a bad one leaves the earlier
  // settings in place.
  if (!completo || !psp) throw EPixConfiguracao(kErroCarregar);
  // The texts are kept in the shops' single-byte code page, as every other text.
  parametrosPix_ = platform::IniFile::FromText(platform::Win1252ToUtf8(*completo));
  parametrosPsp_ = platform::IniFile::FromText(platform::Win1252ToUtf8(*psp));
}

void TPixConfiguracao::PrepararAtualizarPspInter() {
  // For another provider, or an unknown number, no file is written.
  if (InttoPSPString(parametrosPix_.ReadInteger("PIX", "PSP", 0)) != "Inter") return;
  // In the run-time folder: shop users may not write in the program folder.
  const fs::path pasta = platform::PastaExecucao(pasta_) / kPastaPix;
  const std::string chave = parametrosPsp_.ReadString("Inter", "ArqChavePrivada");
  // Without an embedded key a file from an earlier load stays untouched.
  if (!chave.empty()) {
    CriaPastaPrivada(pasta);
    Decodeb64Stream(chave, pasta / "inter_chave_privada.txt");
  }
  // A save that found no certificate embedded none: a certificate already
  // restored here is kept rather than replaced by an empty file.
  const std::string certificado = parametrosPsp_.ReadString("Inter", "ArqCertificado");
  if (!certificado.empty() && ArquivoExiste(Caminho(parametrosPix_.ReadString("Inter", "ArqCertificado")))) {
    CriaPastaPrivada(pasta);
    Decodeb64Stream(certificado, pasta / "inter_certificado.pem");
  }
}

// The provider text has to be rebuilt first, because GravarConfiguracaoPix stores whatever
// parametrosPsp_ holds. That second call stands outside the try: it adds the kErroGravar prefix
// itself, and a second wrapping would repeat it.
void TPixConfiguracao::GravarConfiguracao() {
  try {
    GravarConfiguracaoPSP();
  } catch (const std::exception& e) {
    throw EPixConfiguracao(std::string(kErroGravar) + "\r\r" + e.what());
  }
  GravarConfiguracaoPix();
}

// Starts the provider text from nothing, so a section left by a previously chosen provider
// disappears on the next save. Only the receiver's data and the authentication flag are common to
// all providers.
void TPixConfiguracao::GravarConfiguracaoPSP() {
  const platform::IniFile& pix = parametrosPix_;
  std::vector<SecaoIni> secoes;
  SecaoIni recebedor{"Recebedor", {}};
  for (const char* chave : {"Nome", "CEP", "Cidade", "UF"}) {
    recebedor.second.emplace_back(chave, pix.ReadString("Recebedor", chave));
  }
  secoes.push_back(std::move(recebedor));
  // The flag is written even when the settings lack it, then as 1.
  secoes.push_back({"Autenticar", {{"Manual", std::to_string(pix.ReadInteger("Autenticar", "Manual", 1))}}});
  // Must be assigned before the call below, which appends its section to this text.
  parametrosPsp_ = platform::IniFile::FromText(TextoIni(secoes));
  PrepararGravarPspInter();
}

void TPixConfiguracao::PrepararGravarPspInter() {
  const platform::IniFile& pix = parametrosPix_;
  if (InttoPSPString(pix.ReadInteger("PIX", "PSP", 0)) != "Inter") return;
  SecaoIni inter{"Inter", {}};
  for (const char* chave : {"ChavePIX", "ClientID", "ClientSecret"}) {
    inter.second.emplace_back(chave, pix.ReadString("Inter", chave));
  }
  for (const char* chave : {"ArqChavePrivada", "ArqCertificado"}) {
    const fs::path arquivo = Caminho(pix.ReadString("Inter", chave));
    // A file that is not there leaves its key out, and loading then restores nothing for it. The
    // content is encoded twice, here and again with the whole text: 3000 bytes become 4000
    // characters and then 5336, not counting line breaks, which counts towards the size limit of
    // the save.
    if (ArquivoExiste(arquivo)) inter.second.emplace_back(chave, Encodeb64Stream(arquivo));
  }
  // The text is trimmed first, so that exactly one blank line separates the earlier sections from
  // the new one.
  parametrosPsp_ = platform::IniFile::FromText(Aparado(parametrosPsp_.ToText()) + "\r\n\r\n" + TextoIni({inter}));
}

void TPixConfiguracao::GravarConfiguracaoPix() {
  try {
    // The exact reverse of loading: trimmed, converted to Windows-1252, then base64. Changing one
    // step here needs the same change in AtualizarParametrosPix.
    const std::string blob = platform::Base64CodificaEmLinhas(platform::Utf8ToWin1252(Aparado(parametrosPix_.ToText())));
    const std::string blob1 =
        platform::Base64CodificaEmLinhas(platform::Utf8ToWin1252(Aparado(parametrosPsp_.ToText())));
    // The readers cut each blob there: a longer text would come back broken.
    if (blob.size() > kMaxBlobPix || blob1.size() > kMaxBlobPix) {
      throw std::length_error("O texto das configurações passaria de " + std::to_string(kMaxBlobPix) +
                              " caracteres.");
    }
    std::string erro;
    // A refused statement becomes an exception so that the catch below gives it the same prefix as
    // the size error.
    if (!funcoes_->ExecuteSQL(kUpdateOrInsert, {{"BLOB", blob}, {"BLOB1", blob1}}, erro)) {
      throw std::runtime_error(erro);
    }
  } catch (const std::exception& e) {
    throw EPixConfiguracao(std::string(kErroGravar) + "\r\r" + e.what());
  }
}

// ---- The editor's controls --------------------------------------------------------------

namespace {

using T = TipoCampoPix;
using A = AusentePix;

// Builds the field table: INI section and key, control name, kind of value, what to do when the
// key is absent, and the initial value. Rows of one section must stay together, because
// MontaTextoPix opens a new section whenever the name differs from the last one; a stray row would
// write the same header twice.
std::vector<CampoPix> MontaCampos() {
  std::vector<CampoPix> c;
  const auto add = [&](const char* secao, const char* chave, std::string controle, T tipo, A ausente = A::kVazio,
                       const char* valor = "") {
    c.push_back({secao, chave, std::move(controle), tipo, ausente, valor});
  };
  add("Recebedor", "Nome", "edtRecebedorNome", T::kTexto);
  add("Recebedor", "CEP", "edtRecebedorCEP", T::kTexto);
  add("Recebedor", "Cidade", "edtRecebedorCidade", T::kTexto);
  add("Recebedor", "UF", "cbxRecebedorUF", T::kTexto);
  add("Autenticar", "Manual", "cbAutenticacaoManual", T::kLogico, A::kValor, "0");
  add("PIX", "PSP", "cbxPSPAtual", T::kIndice, A::kValor, "0");
  add("PIX", "Ambiente", "cbxAmbiente", T::kIndice, A::kValor, "0");
  // With kValor an absent key puts 90000 back, whatever the control held before.
  add("PIX", "TimeOut", "seTimeout", T::kIndice, A::kValor, "90000");
  // With kMantem an absent key leaves the control alone, so 3600 shows only if ValoresIniciaisPix
  // filled the values first.
  add("Cobranca", "Expiracao", "seCobrancaExpiracao", T::kIndice, A::kMantem, "3600");
  add("Proxy", "Host", "edtProxyHost", T::kTexto);
  // Kept as text although it is a port: an empty port stays empty, where kIndice would save it as
  // "0".
  add("Proxy", "Porta", "seProxyPorta", T::kTexto);
  add("Proxy", "User", "edtProxyUser", T::kTexto);
  // The one value that is stored encoded; loading and writing both treat this section and key
  // apart.
  add("Proxy", "Pass", "edtProxySenha", T::kSenha);
  add("Log", "Arquivo", "edtArqLog", T::kTexto);
  add("Log", "Nivel", "cbxNivelLog", T::kIndice, A::kValor, "1");
  add("Shipay", "ClientID", "edShipayClientID", T::kTexto);
  add("Shipay", "SecretKey", "edShipaySecretKey", T::kSenha);
  add("Shipay", "AccessKey", "edShipayAccessKey", T::kSenha);
  add("BancoBrasil", "ChavePIX", "edBBChavePIX", T::kTexto);
  add("BancoBrasil", "ClientID", "edBBClientID", T::kTexto);
  add("BancoBrasil", "ClientSecret", "edBBClientSecret", T::kSenha);
  add("BancoBrasil", "DeveloperApplicationKey", "edtBBDevAppKey", T::kSenha);
  add("BancoBrasil", "ArqChavePrivada", "edBBArqChavePrivada", T::kArquivo, A::kMantem);
  add("BancoBrasil", "ArqCertificado", "edBBArqCertificado", T::kArquivo, A::kMantem);
  add("BancoBrasil", "ArqPFX", "edBBArqPFX", T::kArquivo, A::kMantem);
  add("BancoBrasil", "SenhaPFX", "edBBSenhaPFX", T::kSenha, A::kMantem);
  add("BancoBrasil", "VersaoAPI", "cbBBVersaoAPI", T::kIndice, A::kMantem, "0");
  add("BancoBrasil", "TipoCertificado", "rgBBTipoCertificado", T::kIndice, A::kMantem, "0");
  add("Itau", "ChavePIX", "edItauChavePIX", T::kTexto);
  add("Itau", "ClientID", "edItauClientID", T::kTexto);
  add("Itau", "ClientSecret", "edItauClientSecret", T::kSenha);
  add("Itau", "ArqChavePrivada", "edItauArqChavePrivada", T::kArquivo, A::kMantem, "ItauChavePrivada.pem");
  add("Itau", "ArqCertificado", "edItauArqCertificado", T::kArquivo, A::kMantem, "ItauCertificado.pem");
  add("Santander", "ChavePIX", "edSantanderChavePIX", T::kTexto);
  add("Santander", "ConsumerKey", "edSantanderConsumerKey", T::kTexto);
  add("Santander", "ConsumerSecret", "edSantanderConsumerSecret", T::kSenha);
  add("Santander", "ArqCertificadoPFX", "edSantanderArqCertificadoPFX", T::kArquivo);
  add("Santander", "SenhaCertificadoPFX", "edSantanderSenhaCertificadoPFX", T::kSenha);
  add("Sicredi", "ChavePIX", "edSicrediChavePIX", T::kTexto);
  add("Sicredi", "ClientID", "edSicrediClientID", T::kTexto);
  add("Sicredi", "ClientSecret", "edSicrediClientSecret", T::kSenha);
  add("Sicredi", "ArqChavePrivada", "edSicrediArqChavePrivada", T::kArquivo, A::kMantem, "SicrediChavePrivada.key");
  add("Sicredi", "ArqCertificado", "edSicrediArqCertificado", T::kArquivo, A::kMantem, "SicrediCertificado.cer");
  // Written to the settings only when the named file exists; see the end of MontaTextoPix.
  add("Sicredi", "CertificadoCSR", "edSicrediCertificadoCSR", T::kArquivo, A::kMantem, "SicrediCertificado.csr");
  add("Sicoob", "ChavePIX", "edSicoobChavePIX", T::kTexto);
  add("Sicoob", "ClientID", "edSicoobClientID", T::kTexto);
  add("Sicoob", "TokenSandbox", "edSicoobTokenSandbox", T::kSenha);
  add("Sicoob", "ArqChavePrivada", "edSicoobArqChavePrivada", T::kArquivo, A::kMantem, "SicoobChavePrivada.key");
  add("Sicoob", "ArqCertificado", "edSicoobArqCertificado", T::kArquivo, A::kMantem, "SicoobCertificado.pem");
  add("PagSeguro", "ChavePIX", "edPagSeguroChavePIX", T::kTexto);
  add("PagSeguro", "ClientID", "edPagSeguroClientID", T::kTexto);
  add("PagSeguro", "ClientSecret", "edPagSeguroClientSecret", T::kSenha);
  add("PagSeguro", "ArqChavePrivada", "edPagSeguroArqChavePrivada", T::kArquivo, A::kMantem,
      "PagSeguroChavePrivada.key");
  add("PagSeguro", "ArqCertificado", "edPagSeguroArqCertificado", T::kArquivo, A::kMantem, "PagSeguroCertificado.pem");
  add("GerenciaNet", "ChavePIX", "edGerenciaNetChavePIX", T::kTexto);
  add("GerenciaNet", "ClientID", "edGerenciaNetClientID", T::kTexto);
  add("GerenciaNet", "ClientSecret", "edGerenciaNetClientSecret", T::kSenha);
  add("GerenciaNet", "ArqPFX", "edGerenciaNetArqPFX", T::kArquivo, A::kMantem, "GerenciaNet.p12");
  add("Bradesco", "ChavePIX", "edBradescoChavePIX", T::kTexto);
  add("Bradesco", "ClientID", "edBradescoClientID", T::kTexto);
  add("Bradesco", "ClientSecret", "edBradescoClientSecret", T::kSenha);
  // The initial 1 must agree with the fallback in CarregaValoresPix, which picks the Bradesco file
  // pair by it.
  add("Bradesco", "TipoCertificado", "rgBradescoTipoCertificado", T::kIndice, A::kValor, "1");
  add("Bradesco", "ArqPFX", "edBradescoArqPFX", T::kArquivo, A::kMantem, "Bradesco.pfx");
  add("Bradesco", "SenhaPFX", "edBradescoSenhaPFX", T::kSenha);
  add("Bradesco", "ArqChavePrivada", "edBradescoArqChavePrivada", T::kArquivo, A::kMantem);
  add("Bradesco", "ArqCertificado", "edBradescoArqCertificado", T::kArquivo, A::kMantem);
  add("Inter", "ChavePIX", "edInterChavePIX", T::kTexto);
  add("Inter", "ClientID", "edInterClientID", T::kTexto);
  add("Inter", "ClientSecret", "edInterClientSecret", T::kSenha);
  // A bare file name, so Caminho looks for it in the program folder when a save embeds it. The
  // same holds for the certificate below.
  add("Inter", "ArqChavePrivada", "edInterChavePrivada", T::kArquivo, A::kMantem, "InterChavePrivada.key");
  add("Inter", "ArqCertificado", "edInterCertificado", T::kArquivo, A::kMantem, "InterCertificado.pem");
  add("PixPDV", "CNPJ", "edPixPDVCNPJ", T::kTexto);
  add("PixPDV", "Token", "edPixPDVToken", T::kSenha);
  add("PixPDV", "SecretKey", "edPixPDVSecretKey", T::kSenha);
  add("PixPDV", "VersaoAPI", "cbPIXPDVVersaoAPI", T::kIndice, A::kMantem, "0");
  add("Ailos", "ChavePIX", "edAilosChavePIX", T::kTexto);
  add("Ailos", "ClientID", "edAilosClientID", T::kTexto);
  add("Ailos", "ClientSecret", "edAilosClientSecret", T::kSenha);
  add("Ailos", "ArqChavePrivada", "edAilosArqChavePrivada", T::kArquivo, A::kMantem, "AilosChavePrivada.key");
  add("Ailos", "ArqCertificado", "edAilosArqCertificado", T::kArquivo, A::kMantem, "AilosCertificado.crt");
  add("Ailos", "ArqCertificadoRoot", "edAilosArqCertificadoRoot", T::kArquivo, A::kMantem,
      "AilosCertificadoRoot.crt");
  add("Matera", "ClientID", "edMateraClientID", T::kTexto);
  add("Matera", "SecretKey", "edMateraSecretKey", T::kSenha);
  add("Matera", "ClientSecret", "edMateraClientSecret", T::kSenha);
  add("Matera", "ArqCertificado", "edMateraArqCertificado", T::kArquivo);
  add("Matera", "ArqChavePrivada", "edMateraArqChavePrivada", T::kArquivo);
  add("Matera", "AccountID", "edMateraAccountId", T::kTexto);
  add("Matera", "ChavePIX", "edMateraChavePIX", T::kTexto);
  // Accepts "1,5" as well as "1.5" and is stored with a point.
  add("Matera", "MediatorFee", "edMateraMediatorFee", T::kDecimal, A::kValor, "0");
  add("Cielo", "ChavePIX", "edCieloChavePIX", T::kTexto);
  add("Cielo", "ClientID", "edCieloClientID", T::kTexto);
  add("Cielo", "ClientSecret", "edCieloClientSecret", T::kSenha);
  add("MercadoPago", "ChavePix", "edMercadoPagoChavePix", T::kTexto);
  add("MercadoPago", "AccessToken", "edMercadoPagoAccessToken", T::kSenha);
  add("MercadoPago", "TipoChave", "cbMercadoPagoTipoChave", T::kIndice, A::kValor, "0");
  add("Gate2All", "AuthenticationApi", "edGate2AllAuthenticationApi", T::kTexto);
  add("Gate2All", "AuthenticationKey", "edGate2AllAuthenticationKey", T::kSenha);
  add("Banrisul", "ChavePIX", "edBanrisulChavePIX", T::kTexto);
  add("Banrisul", "ClientID", "edBanrisulClientID", T::kTexto);
  add("Banrisul", "ClientSecret", "edBanrisulClientSecret", T::kSenha);
  add("Banrisul", "ArqCertificadoPFX", "edBanrisulArqCertificadoPFX", T::kArquivo);
  add("Banrisul", "SenhaCertificadoPFX", "edBanrisulSenhaCertificadoPFX", T::kSenha);
  add("C6Bank", "ChavePIX", "edC6BankChavePIX", T::kTexto);
  add("C6Bank", "ClientID", "edC6BankClientID", T::kTexto);
  add("C6Bank", "ClientSecret", "edC6BankClientSecret", T::kSenha);
  add("C6Bank", "ArqChavePrivada", "edC6BankArqChavePrivada", T::kArquivo, A::kMantem, "C6BankChavePrivada.key");
  add("C6Bank", "ArqCertificado", "edC6BankArqCertificado", T::kArquivo, A::kMantem, "C6BankCertificado.pem");
  add("AppLess", "ClientId", "edAppLessClientId", T::kTexto);
  add("AppLess", "ClientSecret", "edAppLessClientSecret", T::kSenha);
  add("AppLess", "HMAC", "edAppLessHMAC", T::kSenha);
  return c;
}

// Tells whether a Bradesco key is loaded for this certificate type: 0 takes the PFX file and its
// password, any other number takes the key and certificate files. Keys outside the two pairs are
// loaded for both.
bool ParBradescoCarregado(const std::string& chave, int64_t tipoCertificado) {
  const bool pfx = chave == "ArqPFX" || chave == "SenhaPFX";
  const bool chaveECertificado = chave == "ArqChavePrivada" || chave == "ArqCertificado";
  if (pfx) return tipoCertificado == 0;
  if (chaveECertificado) return tipoCertificado != 0;
  return true;
}

}  // namespace

const std::vector<CampoPix>& CamposPix() {
  // Built on the first call and kept until the program ends, so references to its rows stay valid.
  static const std::vector<CampoPix> campos = MontaCampos();
  return campos;
}

// Gives every control a value, an empty one where the table has none. It should run before
// CarregaValoresPix, since kMantem fields rely on what is already there.
ValoresPix ValoresIniciaisPix() {
  ValoresPix valores;
  for (const CampoPix& c : CamposPix()) valores[c.controle] = c.valor;
  return valores;
}

// Overwrites the given values with those of the settings text, field by field. Absent keys follow
// the field's rule, and controls that are not in the table are not touched.
void CarregaValoresPix(const platform::IniFile& completo, ValoresPix& valores) {
  const int64_t tipoBradesco = completo.ReadInteger("Bradesco", "TipoCertificado", 1);
  for (const CampoPix& c : CamposPix()) {
    const std::string secao = c.secao;
    const std::string chave = c.chave;
    // The pair not in use is skipped before the absence rules, so its controls keep their values
    // even if the text holds other ones.
    if (secao == "Bradesco" && !ParBradescoCarregado(chave, tipoBradesco)) continue;
    if (!completo.ValueExists(secao, chave)) {
      // kMantem matches neither test and falls through to the continue with the old value kept.
      if (c.ausente == AusentePix::kVazio) valores[c.controle].clear();
      if (c.ausente == AusentePix::kValor) valores[c.controle] = c.valor;
      continue;
    }
    std::string valor = completo.ReadString(secao, chave);
    // Typed values are normalised, so the controls get "0" or "1" for a flag and plain digits for
    // an index, however the text spelled them.
    switch (c.tipo) {
      case TipoCampoPix::kLogico: valor = completo.ReadBool(secao, chave, false) ? "1" : "0"; break;
      case TipoCampoPix::kIndice: valor = std::to_string(completo.ReadInteger(secao, chave, 0)); break;
      case TipoCampoPix::kDecimal: valor = Decimal(valor); break;
      default: break;
    }
    if (secao == "Proxy" && chave == "Pass") {
      // The password is base64 over Windows-1252 text; if it does not decode, the control gets an
      // empty password instead of an error.
      valor = platform::Win1252ToUtf8(platform::Base64Decodifica(valor).value_or(std::string()));
    }
    valores[c.controle] = valor;
  }
}

// Writes the whole table, whichever provider is chosen, including both Bradesco pairs. The path
// lookup of pix serves only the CSR check.
std::string MontaTextoPix(const ValoresPix& valores, const TPixConfiguracao& pix) {
  std::vector<SecaoIni> secoes;
  for (const CampoPix& c : CamposPix()) {
    if (secoes.empty() || secoes.back().first != c.secao) secoes.push_back({c.secao, {}});
    const auto it = valores.find(c.controle);
    // A control missing from the map counts as empty: text is written empty, and flags, indexes
    // and decimals become "0".
    std::string valor = it == valores.end() ? std::string() : it->second;
    switch (c.tipo) {
      case TipoCampoPix::kLogico: valor = valor == "1" ? "1" : "0"; break;
      // " 07 " is written as "7" and "abc" as "0".
      case TipoCampoPix::kIndice: valor = std::to_string(Inteiro(valor)); break;
      case TipoCampoPix::kDecimal: valor = Decimal(valor); break;
      default: break;
    }
    if (std::string_view(c.secao) == "Proxy" && std::string_view(c.chave) == "Pass") {
      // Encoded the way CarregaValoresPix decodes it; the two must change together.
      valor = platform::Base64Codifica(platform::Utf8ToWin1252(valor));
    }
    // Other file names are written even when no such file exists; this key alone is left out.
    if (std::string_view(c.chave) == "CertificadoCSR" && !ArquivoExiste(pix.Caminho(valor))) continue;
    secoes.back().second.emplace_back(c.chave, valor);
  }
  return TextoIni(secoes);
}

// Follows the order of the names in InttoPSPString, so position 10 is Inter in both. A provider
// has to be added at the same place in the two lists.
const std::vector<std::string>& PaginasPsp() {
  static const std::vector<std::string> paginas = {
      "Shipay", "Banco do Brasil", "Itaú",     "Santander",    "Sicredi",  "Sicoob",   "PagSeguro",
      "GerenciaNet", "Bradesco",   "PIXPDV",   "Inter",        "Ailos",    "Matera",   "Cielo",
      "Mercado Pago", "Gate2All",  "Banrisul", "C6 Bank",      "AppLess"};
  return paginas;
}

// The 26 states and the Federal District. The receiver's UF is saved as its letters and not as a
// position, so the order here does not affect saved settings.
const std::vector<std::string>& UFsPix() {
  static const std::vector<std::string> ufs = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO",
                                               "MA", "MT", "MS", "MG", "PA", "PB", "PR", "PE", "PI",
                                               "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};
  return ufs;
}

// PIX/Ambiente is saved as a number, so a new order would change what a saved position means; its
// initial 0 is "Teste" here.
const std::vector<std::string>& AmbientesPix() {
  static const std::vector<std::string> nomes = {"Teste", "Produção", "Pré-Produção"};
  return nomes;
}

// MercadoPago/TipoChave is a saved number too: new kinds go at the end, and the initial 0 is
// "Nenhuma".
const std::vector<std::string>& TiposChavePix() {
  static const std::vector<std::string> nomes = {"Nenhuma", "Email", "CPF", "CNPJ", "Celular", "Aleatória"};
  return nomes;
}

// Position 0 is "V1", which is also the initial value of BancoBrasil/VersaoAPI.
const std::vector<std::string>& VersoesApiBB() {
  static const std::vector<std::string> nomes = {"V1", "V2"};
  return nomes;
}

// Equal to the Banco do Brasil list today but kept apart, so that either can grow without changing
// the other.
const std::vector<std::string>& VersoesApiPixPDV() {
  static const std::vector<std::string> nomes = {"V1", "V2"};
  return nomes;
}

// The initial 1 of Log/Nivel is "Baixo" in this order; 0 is "Nenhum".
const std::vector<std::string>& NiveisLogPix() {
  static const std::vector<std::string> nomes = {"Nenhum", "Baixo", "Normal", "Alto", "Muito Alto"};
  return nomes;
}

}  // namespace packages::configuracoes
