/*
 * Keeps a fiscal component's settings in memory, copies them between configurations, and saves
 * them to or restores them from an ini file. TConfiguracoes builds five groups through virtual
 * factories and runs each bulk operation over them in a fixed order. The groups reach what they
 * share, the security facade, the session section name and the password key, through owner_, so
 * those two names must be set before an ini is read or written. Setters that matter to the facade
 * pass the value on immediately, which is why copying and reading go through them. Keys common to
 * document kinds sit in fixed sections; the rest are skipped while the session name is empty.
 */
#include "nfe_component/component/configuracoes.h"

#include <algorithm>
#include <cctype>

#include "nfe_component/codes/exceptions.h"
#include "nfe_component/component/fiscal_dfe.h"
#include "nfe_component/security/dfe_ssl.h"
#include "nfe_component/util/assinatura_dfe.h"
#include "nfe_component/util/texto.h"
#include "platform/core/date_time.h"
#include "platform/core/text_file.h"

namespace nfe {

namespace {

// Sections whose keys do not depend on the document kind; they are used even when SessaoIni() is
// empty.
constexpr const char* kSecaoDFe = "DFe";
constexpr const char* kSecaoProxy = "Proxy";

// State abbreviations the UF setter accepts, with their IBGE codes.
struct EstadoCodigo {
  const char* sigla;
  int codigo;
};
constexpr EstadoCodigo kEstados[] = {
    {"AC", 12}, {"AL", 27}, {"AP", 16}, {"AM", 13}, {"BA", 29}, {"CE", 23}, {"DF", 53},
    {"ES", 32}, {"GO", 52}, {"MA", 21}, {"MT", 51}, {"MS", 50}, {"MG", 31}, {"PA", 15},
    {"PB", 25}, {"PR", 41}, {"PE", 26}, {"PI", 22}, {"RJ", 33}, {"RN", 24}, {"RS", 43},
    {"RO", 11}, {"RR", 14}, {"SC", 42}, {"SP", 35}, {"SE", 28}, {"TO", 17}};

// One row ties a preset name to its three back ends. The table is read both ways: from name to
// back ends in SetSSLLib, and from back ends to name in RecalcularSSLLib.
struct PresetSSL {
  TSSLLib lib;
  TSSLCryptLib crypt;
  TSSLHttpLib http;
  TSSLXmlSignLib xmlSign;
};
// The combinations must stay distinct, since the reverse lookup takes the first match; the two
// Capicom rows differ in the HTTP back end alone. libCustom has no row, so looking it up applies
// nothing.
constexpr PresetSSL kPresets[] = {
    {libNone, TSSLCryptLib::cryNone, TSSLHttpLib::httpNone, TSSLXmlSignLib::xsNone},
    {libOpenSSL, TSSLCryptLib::cryOpenSSL, TSSLHttpLib::httpOpenSSL, TSSLXmlSignLib::xsLibXml2},
    {libCapicom, TSSLCryptLib::cryCapicom, TSSLHttpLib::httpWinINet, TSSLXmlSignLib::xsMsXmlCapicom},
    {libCapicomSoap, TSSLCryptLib::cryCapicom, TSSLHttpLib::httpIndy, TSSLXmlSignLib::xsMsXmlCapicom},
    {libWinCrypt, TSSLCryptLib::cryWinCrypt, TSSLHttpLib::httpWinHttp, TSSLXmlSignLib::xsLibXml2}};

std::string Base64(const std::string& dados) { return CodificarBase64(dados); }

// Text that cannot be decoded gives an empty string, not an exception or a partly decoded value,
// so a damaged key in an ini reads as an empty one.
std::string DeBase64(const std::string& texto) {
  std::string dados;
  if (!DecodificarBase64(texto, dados)) return {};
  return dados;
}

// Enums are stored by ordinal, and `maximo` is the highest ordinal accepted. An ordinal outside 0
// to `maximo` keeps the current value: SSLType=9 against a maximum of 7 changes nothing. An enum
// that gains a value needs its maximum raised at the call, or the new value is ignored on reading.
template <typename E>
E EnumDoIni(const platform::IniFile& ini, const std::string& secao, const char* chave, E atual, int maximo) {
  const int valor = ini.ReadInteger(secao, chave, static_cast<int>(atual));
  if (valor < 0 || valor > maximo) return atual;
  return static_cast<E>(valor);
}

}  // namespace

// The 1-based index modulo the key length walks the key in order and repeats it. With key "AB",
// bytes 1, 2 and 3 meet 'A', 'B' and 'A', so "abc" becomes the bytes 20 20 22 in hexadecimal.
std::string EmbaralharXor(const std::string& texto, const std::string& chave) {
  if (texto.empty() || chave.empty()) return texto;
  std::string saida = texto;
  const size_t n = chave.size();
  for (size_t i = 1; i <= saida.size(); ++i) {
    const size_t posicao = i % n;
    const char k = posicao == 0 ? chave[n - 1] : chave[posicao - 1];
    const char c = saida[i - 1];
    // XOR of two equal bytes would give zero; keeping the byte avoids that, and a second pass
    // meets the same equality and keeps it again.
    if (c != k) saida[i - 1] = static_cast<char>(c ^ k);
  }
  return saida;
}

// ---- TGeralConf ----

void TGeralConf::RecalcularSSLLib() {
  // While SetSSLLib applies a preset, its three setters all arrive here with a half-changed
  // combination; SetSSLLib settles the name itself afterwards.
  if (aplicandoPreset_) return;
  // Stands unless a row matches. From the OpenSSL preset, changing just the HTTP back end to
  // httpIndy matches no row and leaves libCustom.
  sslLib_ = libCustom;
  for (const auto& p : kPresets) {
    if (p.crypt == sslCryptLib_ && p.http == sslHttpLib_ && p.xmlSign == sslXmlSignLib_) {
      sslLib_ = p.lib;
      return;
    }
  }
}

// Applies the back ends through their own setters, so the facade receives them too. If one is
// refused, those set before it stay applied and the stored name is worked out again from the
// actual combination.
void TGeralConf::SetSSLLib(TSSLLib value) {
  for (const auto& p : kPresets) {
    if (p.lib != value) continue;
    aplicandoPreset_ = true;
    try {
      SetSSLCryptLib(p.crypt);
      SetSSLHttpLib(p.http);
      SetSSLXmlSignLib(p.xmlSign);
    } catch (...) {
      // The flag must be cleared before the recalculation, which returns at once while it is set.
      aplicandoPreset_ = false;
      RecalcularSSLLib();
      throw;
    }
    aplicandoPreset_ = false;
  }
  // For libCustom the loop found no row, so this line is the whole effect of the call.
  sslLib_ = value;
}

// The facade is told before the field changes: if it throws, the field and the preset name keep
// describing the earlier choice. The two setters below follow the same order. A configuration
// without an owner has no facade and just stores the value.
void TGeralConf::SetSSLCryptLib(TSSLCryptLib value) {
  if (auto* ssl = owner_.SSL()) ssl->SetSSLCryptLib(value);
  sslCryptLib_ = value;
  RecalcularSSLLib();
}

void TGeralConf::SetSSLHttpLib(TSSLHttpLib value) {
  if (auto* ssl = owner_.SSL()) ssl->SetSSLHttpLib(value);
  sslHttpLib_ = value;
  RecalcularSSLLib();
}

void TGeralConf::SetSSLXmlSignLib(TSSLXmlSignLib value) {
  if (auto* ssl = owner_.SSL()) ssl->SetSSLXmlSignLib(value);
  sslXmlSignLib_ = value;
  RecalcularSSLLib();
}

// One marker is enough to keep the stored text: "%MSG%" is returned as it is, while "Erro" gives
// way to the default. The test is made on reading, so formatoAlerta_ itself, and what GravarIni
// writes, stays as it was set.
std::string TGeralConf::FormatoAlerta() const {
  for (const char* marca : {"%TAGNIVEL%", "%TAG%", "%ID%", "%MSG%", "%DESCRICAO%"}) {
    if (formatoAlerta_.find(marca) != std::string::npos) return formatoAlerta_;
  }
  return kFormatoAlertaPadrao;
}

void TGeralConf::Assign(const TGeralConf& origem) {
  SetSSLLib(origem.SSLLib());
  // The preset call above changes no back end when the source is libCustom, so these three calls
  // carry the combination over. They also recalculate the preset name from the result.
  SetSSLCryptLib(origem.SSLCryptLib());
  SetSSLHttpLib(origem.SSLHttpLib());
  SetSSLXmlSignLib(origem.SSLXmlSignLib());
  formaEmissao_ = origem.formaEmissao_;
  salvar_ = origem.salvar_;
  exibirErroSchema_ = origem.exibirErroSchema_;
  formatoAlerta_ = origem.formatoAlerta_;
  retirarAcentos_ = origem.retirarAcentos_;
  retirarEspacos_ = origem.retirarEspacos_;
  validarDigest_ = origem.validarDigest_;
}

void TGeralConf::GravarIni(platform::IniFile& ini) const {
  // The ordinals are the file format: reordering one of these enums would change the meaning of
  // files already saved. The preset name is not written, because the three back ends determine it.
  ini.WriteInteger(kSecaoDFe, "SSLCryptLib", static_cast<int>(sslCryptLib_));
  ini.WriteInteger(kSecaoDFe, "SSLHttpLib", static_cast<int>(sslHttpLib_));
  ini.WriteInteger(kSecaoDFe, "SSLXmlSignLib", static_cast<int>(sslXmlSignLib_));
  const std::string& s = owner_.SessaoIni();
  // Without a session name there is no section for the document-specific keys, so they are left
  // out; LerIni stops at the same point.
  if (s.empty()) return;
  ini.WriteInteger(s, "FormaEmissao", static_cast<int>(formaEmissao_));
  ini.WriteBool(s, "SalvarGer", salvar_);
  ini.WriteBool(s, "ExibirErroSchema", exibirErroSchema_);
  ini.WriteString(s, "FormatoAlerta", formatoAlerta_);
  ini.WriteBool(s, "RetirarAcentos", retirarAcentos_);
  ini.WriteBool(s, "RetirarEspacos", retirarEspacos_);
  ini.WriteBool(s, "IdentarXML", identarXML_);
  ini.WriteBool(s, "ValidarDigest", validarDigest_);
}

void TGeralConf::LerIni(const platform::IniFile& ini) {
  // Read through the setters so that the facade follows and the preset name is recalculated. An
  // exception from the facade leaves this method before the later keys are read.
  SetSSLCryptLib(EnumDoIni(ini, kSecaoDFe, "SSLCryptLib", sslCryptLib_, 3));
  SetSSLHttpLib(EnumDoIni(ini, kSecaoDFe, "SSLHttpLib", sslHttpLib_, 4));
  SetSSLXmlSignLib(EnumDoIni(ini, kSecaoDFe, "SSLXmlSignLib", sslXmlSignLib_, 4));
  const std::string& s = owner_.SessaoIni();
  if (s.empty()) return;
  // The file holds the ordinal, one less than FormaEmissaoCodigo(): 0 to 8 stand for codes 1 to 9.
  formaEmissao_ = EnumDoIni(ini, s, "FormaEmissao", formaEmissao_, 8);
  salvar_ = ini.ReadBool(s, "SalvarGer", salvar_);
  exibirErroSchema_ = ini.ReadBool(s, "ExibirErroSchema", exibirErroSchema_);
  formatoAlerta_ = ini.ReadString(s, "FormatoAlerta", formatoAlerta_);
  retirarAcentos_ = ini.ReadBool(s, "RetirarAcentos", retirarAcentos_);
  retirarEspacos_ = ini.ReadBool(s, "RetirarEspacos", retirarEspacos_);
  identarXML_ = ini.ReadBool(s, "IdentarXML", identarXML_);
  validarDigest_ = ini.ReadBool(s, "ValidarDigest", validarDigest_);
}

// ---- TGeralConfNFe ----

void TGeralConfNFe::SetIdCSC(const std::string& value) {
  const std::string t = Trim(value);
  long long numero = 0;
  // Text that is not numeric or has more than nine digits leaves zero, and the length limit keeps
  // std::stoll within range. So " 1 " becomes "000001" and "abc" becomes "000000".
  if (EhNumerico(t) && t.size() <= 9) numero = std::stoll(t);
  idCSC_ = PreencherZeros(numero, 6);
  // A number wider than the six-digit padding is stored with its own digits: 1234567 stays
  // "1234567".
  if (numero >= 1000000) idCSC_ = std::to_string(numero);
}

void TGeralConfNFe::SetCSC(const std::string& value) { csc_ = Trim(value); }

void TGeralConfNFe::GravarIni(platform::IniFile& ini) const {
  TGeralConf::GravarIni(ini);
  const std::string& s = owner_.SessaoIni();
  if (s.empty()) return;
  ini.WriteString(s, "IdCSC", idCSC_);
  ini.WriteString(s, "CSC", csc_);
  ini.WriteInteger(s, "ModeloDF", static_cast<int>(modeloDF_));
  ini.WriteInteger(s, "VersaoDF", static_cast<int>(versaoDF_));
  ini.WriteBool(s, "AtualizarXMLCancelado", atualizarXMLCancelado_);
  ini.WriteInteger(s, "VersaoQRCode", static_cast<int>(versaoQRCode_));
  ini.WriteBool(s, "CamposFatObrigatorios", camposFatObrigatorios_);
  // The key names of these two tags differ from their accessors; this one holds
  // ForcarGerarTagRejeicao938. LerIni must use the same names.
  ini.WriteInteger(s, "TagNT2018005", static_cast<int>(forcar938_));
  ini.WriteInteger(s, "ForcarGerarTagRejeicao906", static_cast<int>(forcar906_));
}

void TGeralConfNFe::LerIni(const platform::IniFile& ini) {
  TGeralConf::LerIni(ini);
  const std::string& s = owner_.SessaoIni();
  if (s.empty()) return;
  // Going through the setters gives a hand-edited file the stored form: IdCSC=1 is held as
  // "000001", and blanks around the CSC are dropped.
  SetIdCSC(ini.ReadString(s, "IdCSC", idCSC_));
  SetCSC(ini.ReadString(s, "CSC", csc_));
  modeloDF_ = EnumDoIni(ini, s, "ModeloDF", modeloDF_, 1);
  versaoDF_ = EnumDoIni(ini, s, "VersaoDF", versaoDF_, 3);
  atualizarXMLCancelado_ = ini.ReadBool(s, "AtualizarXMLCancelado", atualizarXMLCancelado_);
  versaoQRCode_ = EnumDoIni(ini, s, "VersaoQRCode", versaoQRCode_, 3);
  camposFatObrigatorios_ = ini.ReadBool(s, "CamposFatObrigatorios", camposFatObrigatorios_);
  forcar938_ = EnumDoIni(ini, s, "TagNT2018005", forcar938_, 3);
  forcar906_ = EnumDoIni(ini, s, "ForcarGerarTagRejeicao906", forcar906_, 3);
}

// ---- TWebServicesConf ----

void TWebServicesConf::SetUF(const std::string& value) {
  // The abbreviation and its code change together or not at all: "SP" sets 35, while "sp" or an
  // empty text leaves both as they were. Removing the state therefore takes LimparUF().
  for (const auto& e : kEstados) {
    if (value == e.sigla) {
      uf_ = value;
      ufCodigo_ = e.codigo;
      return;
    }
  }
}

// An unchanged value returns early and the facade is not called again. The other proxy, time-out
// and SSL type setters work the same way, so a full copy or read passes on just the differences.
void TWebServicesConf::SetProxyHost(const std::string& value) {
  if (value == proxyHost_) return;
  proxyHost_ = value;
  if (auto* ssl = owner_.SSL()) ssl->SetProxyHost(value);
}

void TWebServicesConf::SetProxyPort(const std::string& value) {
  if (value == proxyPort_) return;
  proxyPort_ = value;
  if (auto* ssl = owner_.SSL()) ssl->SetProxyPort(value);
}

void TWebServicesConf::SetProxyUser(const std::string& value) {
  if (value == proxyUser_) return;
  proxyUser_ = value;
  if (auto* ssl = owner_.SSL()) ssl->SetProxyUser(value);
}

void TWebServicesConf::SetProxyPass(const std::string& value) {
  if (value == proxyPass_) return;
  proxyPass_ = value;
  if (auto* ssl = owner_.SSL()) ssl->SetProxyPass(value);
}

void TWebServicesConf::SetTimeOut(int value) {
  if (value == timeOut_) return;
  timeOut_ = value;
  if (auto* ssl = owner_.SSL()) ssl->SetTimeOut(value);
}

void TWebServicesConf::SetTimeOutPorThread(bool value) {
  if (value == timeOutPorThread_) return;
  timeOutPorThread_ = value;
  if (auto* ssl = owner_.SSL()) ssl->SetTimeOutPorThread(value);
}

void TWebServicesConf::SetSSLType(TSSLType value) {
  if (value == sslType_) return;
  sslType_ = value;
  if (auto* ssl = owner_.SSL()) ssl->SetSSLType(value);
}

// Replaces the whole table. Blank lines between entries are kept, but a final line break adds
// none: "a\r\n\r\nb\r\n" gives "a", "" and "b".
void TWebServicesConf::SetParamsTexto(const std::string& texto) {
  params_.clear();
  size_t inicio = 0;
  while (inicio < texto.size()) {
    size_t fim = texto.find_first_of("\r\n", inicio);
    if (fim == std::string::npos) fim = texto.size();
    params_.push_back(texto.substr(inicio, fim - inicio));
    // Steps over the LF of a CR LF pair; otherwise each such pair would add an empty line.
    if (fim < texto.size() && texto[fim] == '\r' && fim + 1 < texto.size() && texto[fim + 1] == '\n') ++fim;
    inicio = fim + 1;
  }
}

void TWebServicesConf::LerParams() {
  std::string texto;
  const std::string arquivo = Trim(owner_.Arquivos().IniServicos());
  if (!arquivo.empty()) {
    // A file that cannot be read leaves `texto` empty and falls through to the built-in table, as
    // does one holding nothing but blanks. The text is taken as Windows-1252.
    if (auto lido = platform::ReadTextFile(arquivo, platform::TextEncoding::kWin1252)) texto = *lido;
  }
  if (Trim(texto).empty()) texto = std::string(TabelaServicosEmbutida(nomeRecursoServicos_));
  if (texto.empty()) {
    // Thrown before params_ is touched, so the table loaded earlier remains.
    throw EFiscalDFeException("Tabela de serviços \"" + nomeRecursoServicos_ + "\" não encontrada");
  }
  SetParamsTexto(texto);
}

// Values the facade holds go through their setters so that it follows the copy; the others are
// copied directly. The services table comes along as loaded lines, without reading a file again.
void TWebServicesConf::Assign(const TWebServicesConf& origem) {
  nomeRecursoServicos_ = origem.nomeRecursoServicos_;
  visualizar_ = origem.visualizar_;
  // A configuration without a state gives none: the state set here before
  // would send its notes to another company's authority.
  if (origem.uf_.empty()) {
    LimparUF();
  } else {
    SetUF(origem.uf_);
  }
  ambiente_ = origem.ambiente_;
  SetProxyHost(origem.proxyHost_);
  SetProxyPort(origem.proxyPort_);
  SetProxyUser(origem.proxyUser_);
  SetProxyPass(origem.proxyPass_);
  aguardarConsultaRet_ = origem.aguardarConsultaRet_;
  SetTentativas(origem.tentativas_);
  SetIntervaloTentativas(origem.intervaloTentativas_);
  ajustaAguardaConsultaRet_ = origem.ajustaAguardaConsultaRet_;
  salvar_ = origem.salvar_;
  quebradeLinha_ = origem.quebradeLinha_;
  SetSSLType(origem.sslType_);
  SetTimeOut(origem.timeOut_);
  SetTimeOutPorThread(origem.timeOutPorThread_);
  params_ = origem.params_;
  timeZoneConf_ = origem.timeZoneConf_;
}

void TWebServicesConf::GravarIni(platform::IniFile& ini) const {
  ini.WriteString(kSecaoDFe, "UF", uf_);
  ini.WriteInteger(kSecaoDFe, "TimeZone.Modo", static_cast<int>(timeZoneConf_.ModoDeteccao));
  ini.WriteString(kSecaoDFe, "TimeZone.Str", timeZoneConf_.TimeZoneStr);
  ini.WriteString(kSecaoProxy, "Servidor", proxyHost_);
  ini.WriteString(kSecaoProxy, "Porta", proxyPort_);
  ini.WriteString(kSecaoProxy, "Usuario", proxyUser_);
  const std::string& chave = owner_.ChaveCryptINI();
  // A key made of blanks counts as no key. A usable one is applied untrimmed, so blanks around it
  // are part of it and must be the same when reading.
  if (!Trim(chave).empty()) {
    // Scrambled bytes can be control characters, which an ini line cannot carry, hence the Base64.
    // With key "AB", the password "abc" becomes the bytes 20 20 22 and is written as "ICAi".
    ini.WriteString(kSecaoProxy, "Senha", Base64(EmbaralharXor(proxyPass_, chave)));
  } else {
    // Removes a password that an earlier save with a key may have left in the same file.
    ini.DeleteKey(kSecaoProxy, "Senha");
  }
  const std::string& s = owner_.SessaoIni();
  if (s.empty()) return;
  ini.WriteInteger(s, "Ambiente", static_cast<int>(ambiente_));
  ini.WriteBool(s, "SalvarWS", salvar_);
  ini.WriteInteger(s, "Timeout", timeOut_);
  ini.WriteBool(s, "TimeoutPorThread", timeOutPorThread_);
  ini.WriteBool(s, "Visualizar", visualizar_);
  ini.WriteBool(s, "AjustaAguardaConsultaRet", ajustaAguardaConsultaRet_);
  ini.WriteInteger(s, "AguardarConsultaRet", aguardarConsultaRet_);
  ini.WriteInteger(s, "IntervaloTentativas", intervaloTentativas_);
  ini.WriteInteger(s, "Tentativas", tentativas_);
  ini.WriteInteger(s, "SSLType", static_cast<int>(sslType_));
  ini.WriteString(s, "QuebradeLinha", quebradeLinha_);
}

void TWebServicesConf::LerIni(const platform::IniFile& ini) {
  SetUF(ini.ReadString(kSecaoDFe, "UF", uf_));
  timeZoneConf_.ModoDeteccao = EnumDoIni(ini, kSecaoDFe, "TimeZone.Modo", timeZoneConf_.ModoDeteccao, 2);
  timeZoneConf_.TimeZoneStr = ini.ReadString(kSecaoDFe, "TimeZone.Str", timeZoneConf_.TimeZoneStr);
  // The host must be read before the password below, which may need it as its key.
  SetProxyHost(ini.ReadString(kSecaoProxy, "Servidor", proxyHost_));
  SetProxyPort(ini.ReadString(kSecaoProxy, "Porta", proxyPort_));
  SetProxyUser(ini.ReadString(kSecaoProxy, "Usuario", proxyUser_));
  // A missing key keeps the password already set.
  if (ini.ValueExists(kSecaoProxy, "Senha")) {
    // Older files scrambled it with the proxy host when no key was set.
    const std::string& chave = owner_.ChaveCryptINI();
    // If the host is empty too, EmbaralharXor returns its input, so the decoded bytes are taken as
    // the password unchanged.
    const std::string usada = Trim(chave).empty() ? proxyHost_ : chave;
    SetProxyPass(EmbaralharXor(DeBase64(ini.ReadString(kSecaoProxy, "Senha")), usada));
  }
  const std::string& s = owner_.SessaoIni();
  if (s.empty()) return;
  ambiente_ = EnumDoIni(ini, s, "Ambiente", ambiente_, 1);
  salvar_ = ini.ReadBool(s, "SalvarWS", salvar_);
  SetTimeOut(ini.ReadInteger(s, "Timeout", timeOut_));
  SetTimeOutPorThread(ini.ReadBool(s, "TimeoutPorThread", timeOutPorThread_));
  visualizar_ = ini.ReadBool(s, "Visualizar", visualizar_);
  ajustaAguardaConsultaRet_ = ini.ReadBool(s, "AjustaAguardaConsultaRet", ajustaAguardaConsultaRet_);
  // A negative number is raised to 0 before the cast; -1 would otherwise become the largest
  // unsigned value.
  aguardarConsultaRet_ = static_cast<unsigned>(
      std::max(0, ini.ReadInteger(s, "AguardarConsultaRet", static_cast<int>(aguardarConsultaRet_))));
  // The setter then applies its own minimum, so -5 in the file becomes 0 here and ends as 1000.
  SetIntervaloTentativas(static_cast<unsigned>(
      std::max(0, ini.ReadInteger(s, "IntervaloTentativas", static_cast<int>(intervaloTentativas_)))));
  // The setter turns zero or a negative count into 5.
  SetTentativas(ini.ReadInteger(s, "Tentativas", tentativas_));
  SetSSLType(EnumDoIni(ini, s, "SSLType", sslType_, 7));
  quebradeLinha_ = ini.ReadString(s, "QuebradeLinha", quebradeLinha_);
}

// ---- TCertificadosConf ----

void TCertificadosConf::SetURLPFX(const std::string& value) {
  if (value == urlPFX_) return;
  urlPFX_ = value;
  if (auto* ssl = owner_.SSL()) ssl->SetURLPFX(value);
}

void TCertificadosConf::SetArquivoPFX(const std::string& value) {
  if (value == arquivoPFX_) return;
  arquivoPFX_ = value;
  if (auto* ssl = owner_.SSL()) ssl->SetArquivoPFX(value);
}

void TCertificadosConf::SetDadosPFX(const std::string& value) {
  if (value == dadosPFX_) return;
  dadosPFX_ = value;
  if (auto* ssl = owner_.SSL()) ssl->SetDadosPFX(value);
}

void TCertificadosConf::SetNumeroSerie(const std::string& value) {
  // Serials are pasted from certificate dialogs with blanks or tabs between
  // the bytes; any of them left inside would match no certificate.
  std::string semBrancos;
  for (char c : value) {
    if (c != ' ' && c != '\t') semBrancos += c;
  }
  // Normalized before the comparison, so "1a 2b" after "1A2B" counts as unchanged and the facade
  // is not called.
  const std::string novo = Trim(MaiusculasAscii(semBrancos));
  if (novo == numeroSerie_) return;
  numeroSerie_ = novo;
  if (auto* ssl = owner_.SSL()) ssl->SetNumeroSerie(novo);
}

// Unscrambles on each call and returns a copy. Before the first SetSenha both strings are empty,
// and so is the result.
std::string TCertificadosConf::Senha() const { return EmbaralharXor(senhaEmbaralhada_, chaveSenha_); }

void TCertificadosConf::SetSenha(const std::string& value) {
  // Compares in scrambled form under the current key, so the stored password need not be
  // unscrambled. On the first call there is no key yet, so the value goes through to the facade
  // even when it is empty.
  if (!chaveSenha_.empty() && EmbaralharXor(value, chaveSenha_) == senhaEmbaralhada_) return;
  // The key is the time of day down to the millisecond: 14:05:09.007 gives "140509007". Key and
  // scrambled text must be replaced together, since Senha() combines the two.
  chaveSenha_ = platform::FormatDateTime("hhnnsszzz", platform::Now());
  senhaEmbaralhada_ = EmbaralharXor(value, chaveSenha_);
  if (auto* ssl = owner_.SSL()) ssl->SetSenha(value);
}

void TCertificadosConf::Assign(const TCertificadosConf& origem) {
  SetDadosPFX(origem.dadosPFX_);
  // Each object scrambles with a key of its own, so the password is passed in clear and scrambled
  // again here; the source's scrambled text would not decode with this object's key.
  SetSenha(origem.Senha());
  SetNumeroSerie(origem.numeroSerie_);
  SetArquivoPFX(origem.arquivoPFX_);
  SetURLPFX(origem.urlPFX_);
  verificarValidade_ = origem.verificarValidade_;
}

void TCertificadosConf::GravarIni(platform::IniFile& ini) const {
  ini.WriteString(kSecaoDFe, "URLPFX", urlPFX_);
  ini.WriteString(kSecaoDFe, "ArquivoPFX", arquivoPFX_);
  // PKCS#12 data is binary and needs Base64 to fit on an ini line.
  ini.WriteString(kSecaoDFe, "DadosPFX", Base64(dadosPFX_));
  const std::string& chave = owner_.ChaveCryptINI();
  if (!Trim(chave).empty()) {
    // Senha() first undoes the in-memory scrambling. That key is not saved, so writing
    // senhaEmbaralhada_ directly would leave a value that a later run could not decode.
    ini.WriteString(kSecaoDFe, "Senha", Base64(EmbaralharXor(Senha(), chave)));
  } else {
    ini.DeleteKey(kSecaoDFe, "Senha");
  }
  ini.WriteString(kSecaoDFe, "NumeroSerie", numeroSerie_);
  ini.WriteBool(kSecaoDFe, "VerificarValidade", verificarValidade_);
}

void TCertificadosConf::LerIni(const platform::IniFile& ini) {
  SetURLPFX(ini.ReadString(kSecaoDFe, "URLPFX", urlPFX_));
  SetArquivoPFX(ini.ReadString(kSecaoDFe, "ArquivoPFX", arquivoPFX_));
  // A missing key keeps the certificate bytes already set, while a key present with undecodable
  // text clears them, because DeBase64 then returns an empty string.
  if (ini.ValueExists(kSecaoDFe, "DadosPFX")) SetDadosPFX(DeBase64(ini.ReadString(kSecaoDFe, "DadosPFX")));
  if (ini.ValueExists(kSecaoDFe, "Senha")) {
    const std::string& chave = owner_.ChaveCryptINI();
    const std::string dados = DeBase64(ini.ReadString(kSecaoDFe, "Senha"));
    // Without a key the decoded bytes are the password itself; there is no fallback key here as
    // there is for the proxy password.
    SetSenha(Trim(chave).empty() ? dados : EmbaralharXor(dados, chave));
  }
  SetNumeroSerie(ini.ReadString(kSecaoDFe, "NumeroSerie", numeroSerie_));
  verificarValidade_ = ini.ReadBool(kSecaoDFe, "VerificarValidade", verificarValidade_);
}

// ---- TRespTecConf ----

void TRespTecConf::Assign(const TRespTecConf& origem) {
  idCSRT_ = origem.idCSRT_;
  csrt_ = origem.csrt_;
}

void TRespTecConf::GravarIni(platform::IniFile& ini) const {
  const std::string& s = owner_.SessaoIni();
  // Both values belong to the session section, so without a session name this group writes
  // nothing, and LerIni likewise leaves it unchanged.
  if (s.empty()) return;
  ini.WriteInteger(s, "IdCSRT", idCSRT_);
  ini.WriteString(s, "CSRT", csrt_);
}

void TRespTecConf::LerIni(const platform::IniFile& ini) {
  const std::string& s = owner_.SessaoIni();
  if (s.empty()) return;
  idCSRT_ = ini.ReadInteger(s, "IdCSRT", idCSRT_);
  csrt_ = ini.ReadString(s, "CSRT", csrt_);
}

// ---- TConfiguracoes ----

TConfiguracoes::TConfiguracoes(TFiscalDFe* owner) : owner_(owner) {}

TConfiguracoes::~TConfiguracoes() = default;

// Kept out of the base constructor because virtual calls made there would reach the base
// factories, not those of the derived class. Until it has run, the group accessors dereference
// null pointers; a second run would destroy the groups and leave references to them dangling.
void TConfiguracoes::Inicializar() {
  geral_ = CriarGeralConf();
  geral_->SetName("GeralConf");
  webServices_ = CriarWebServicesConf();
  webServices_->SetName("WebServicesConf");
  certificados_ = CriarCertificadosConf();
  certificados_->SetName("CertificadosConf");
  arquivos_ = CriarArquivosConf();
  arquivos_->SetName("ArquivosConf");
  respTec_ = CriarRespTecConf();
  respTec_->SetName("RespTecConf");
}

// The null result is why the group setters test the pointer before passing a value on.
TDFeSSL* TConfiguracoes::SSL() const { return owner_ != nullptr ? &owner_->SSL() : nullptr; }

// Copies the groups' contents alone: the name, SessaoIni and ChaveCryptINI of this configuration
// stay. Both sides must have been initialized.
void TConfiguracoes::Assign(const TConfiguracoes& origem) {
  geral_->Assign(*origem.geral_);
  webServices_->Assign(*origem.webServices_);
  certificados_->Assign(*origem.certificados_);
  arquivos_->Assign(*origem.arquivos_);
  respTec_->Assign(*origem.respTec_);
}

void TConfiguracoes::GravarIni(platform::IniFile& ini) const {
  geral_->GravarIni(ini);
  webServices_->GravarIni(ini);
  certificados_->GravarIni(ini);
  arquivos_->GravarIni(ini);
  respTec_->GravarIni(ini);
}

// An exception in one group leaves those before it already read and those after it untouched;
// nothing is rolled back.
void TConfiguracoes::LerIni(const platform::IniFile& ini) {
  geral_->LerIni(ini);
  webServices_->LerIni(ini);
  certificados_->LerIni(ini);
  arquivos_->LerIni(ini);
  respTec_->LerIni(ini);
}

// The groups keep a reference to this configuration, which must outlive them; it owns them, and
// copying it is disabled.
std::unique_ptr<TGeralConf> TConfiguracoes::CriarGeralConf() { return std::make_unique<TGeralConf>(*this); }
std::unique_ptr<TWebServicesConf> TConfiguracoes::CriarWebServicesConf() {
  return std::make_unique<TWebServicesConf>(*this);
}
std::unique_ptr<TCertificadosConf> TConfiguracoes::CriarCertificadosConf() {
  return std::make_unique<TCertificadosConf>(*this);
}
std::unique_ptr<TArquivosConf> TConfiguracoes::CriarArquivosConf() { return std::make_unique<TArquivosConf>(*this); }
std::unique_ptr<TRespTecConf> TConfiguracoes::CriarRespTecConf() { return std::make_unique<TRespTecConf>(*this); }

TConfiguracoesNFe::TConfiguracoesNFe(TFiscalDFe* owner) : TConfiguracoes(owner) {
  // Inicializar() must come before WebServices(), which has no group to return until then. Called
  // from this constructor, it runs the NFe factories below, but not overrides in a class derived
  // further.
  SetSessaoIni("NFe");
  Inicializar();
  WebServices().SetNomeRecursoServicos("FiscalNFeServicos");
}

// TConfiguracoesNFe::Geral() casts to TGeralConfNFe without a check, so an override must return
// that class or one derived from it.
std::unique_ptr<TGeralConf> TConfiguracoesNFe::CriarGeralConf() { return std::make_unique<TGeralConfNFe>(*this); }
// Bound by the same unchecked cast, in TConfiguracoesNFe::Arquivos().
std::unique_ptr<TArquivosConf> TConfiguracoesNFe::CriarArquivosConf() {
  return std::make_unique<TArquivosConfNFe>(*this);
}

}  // namespace nfe
