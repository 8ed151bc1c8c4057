/*
 * Works out where the component keeps its files, and carries those settings to and from an INI
 * section. The specific methods for notes, events, voided numbers and downloads choose a base
 * folder and a literal, then hand over to GetPath, which adds the sub-folder levels and creates
 * the result on disk. The order of the levels is shared state: GetPath fills it from the flags
 * when it is empty and reuses it afterwards, so the flags belong before the first call. The NF-e
 * class adds its own folders on top of the base settings.
 */
#include "nfe_component/component/arquivos_conf.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "nfe_component/component/configuracoes.h"
#include "nfe_component/component/fiscal_dfe.h"
#include "nfe_component/component/partes_do_caminho.h"
#include "nfe_component/util/texto.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/runtime_folder.h"

namespace nfe {

namespace {

// Joined without a separator, so the program folder has to come with its trailing one.
std::string PastaDoPrograma(const std::string& nome) { return platform::CaminhoExecutavel() + nome; }

// What the component writes (documents kept, printouts) goes to the run-time folder.
std::string PastaDeExecucao(const std::string& nome) { return (platform::PastaExecucao() / nome).string(); }

void CriarPasta(const std::string& pasta) {
  if (pasta.empty()) return;
  if (!platform::CriarPastas(pasta)) {
    throw platform::FileError("Não foi possível criar a pasta \"" + pasta + "\": " + platform::MotivoDoErro(errno));
  }
}

// An empty level leaves the folder untouched, so a missing value drops its level instead of
// producing a doubled separator. Otherwise the result has no trailing separator.
std::string ComSubpasta(const std::string& pasta, const std::string& sub) {
  if (sub.empty()) return pasta;
  return ComBarra(pasta) + sub;
}

}  // namespace

std::string NomeNaPasta(const std::string& pasta, const std::string& nome) { return ComBarra(pasta) + nome; }

std::string NomeTagOrdenacaoPath(TTagOrdenacaoPath item) {
  switch (item) {
    case opNenhum: return "(nenhum)";
    case opCNPJ: return "CNPJ";
    case opModelo: return "Modelo";
    case opData: return "Data";
    case opLiteral: return "Literal";
    case opIE: return "IE";
  }
  // Reached only by a value outside the enumeration, for instance one cast from an integer.
  return "";
}

// The default is worked out at each call and not stored, so an unset folder stays unset. It lies
// in the run-time folder, whereas the schemas default to the program folder.
std::string TArquivosConf::PathSalvar() const {
  std::string p = Trim(pathSalvar_.empty() ? PastaDeExecucao("Docs") : pathSalvar_);
  return ComBarra(p);
}

std::string TArquivosConf::PathSchemas() const {
  std::string p = Trim(pathSchemas_.empty() ? PastaDoPrograma("Schemas") : pathSchemas_);
  return ComBarra(p);
}

// A configured name is returned exactly as set, with no trailing separator, because it names a
// file and not a folder.
std::string TArquivosConf::IniServicos() const {
  if (!iniServicos_.empty()) return iniServicos_;
  return PastaDoPrograma(owner_.WebServices().NomeRecursoServicos() + ".ini");
}

void TArquivosConf::SetSepararPorMes(bool value) {
  separarPorMes_ = value;
  // GetPath adds the day level only inside the month level, so the two flags are kept consistent
  // here and in SetSepararPorDia.
  if (!value) separarPorDia_ = false;
}

void TArquivosConf::SetSepararPorDia(bool value) {
  separarPorDia_ = value;
  if (value) separarPorMes_ = true;
}

// Starts from the base folder and appends one level per item of the order list. With base
// "/docs/", day and literal on and year off, literal "NFe" and year 2031, month 5, day 7, the
// result is "/docs/203105/07/NFe".
std::string TArquivosConf::GetPath(const std::string& pasta, const std::string& literal, const std::string& cnpj,
                                   const std::string& ie, platform::TDateTime data,
                                   const std::string& modeloDescr) {
  std::string dir = pasta.empty() ? PathSalvar() : pasta;
  // An order set by the caller is kept as it is, and the company, model and literal flags are then
  // not consulted. The date flags still decide which parts the date level shows.
  if (ordenacaoPath_.empty()) {
    if (separarPorCNPJ_) ordenacaoPath_.push_back(opCNPJ);
    if (separarPorIE_) ordenacaoPath_.push_back(opIE);
    if (separarPorModelo_) ordenacaoPath_.push_back(opModelo);
    if (separarPorAno_ || separarPorMes_ || separarPorDia_) ordenacaoPath_.push_back(opData);
    if (adicionarLiteral_) ordenacaoPath_.push_back(opLiteral);
  }
  TFiscalDFe* componente = owner_.Owner();
  for (TTagOrdenacaoPath item : ordenacaoPath_) {
    switch (item) {
      case opCNPJ: {
        std::string digitos = SomenteNumeros(cnpj);
        // Without a CNPJ from the caller, the one in the component's certificate names the company
        // level.
        if (digitos.empty() && componente != nullptr) {
          try {
            digitos = SomenteNumeros(componente->SSL().GetCertCNPJ());
          } catch (const std::exception&) {
            // No certificate at hand: the folder simply has no company level.
          }
        }
        dir = ComSubpasta(dir, digitos);
        break;
      }
      case opModelo: {
        std::string modelo = modeloDescr;
        // Callers that pass no description, such as the download methods, get the component's own
        // model name.
        if (modelo.empty() && componente != nullptr) modelo = componente->NomeModeloDFe();
        dir = ComBarra(dir) + modelo;
        break;
      }
      case opData: {
        // Exactly 0 stands for the current moment, which is how GetPathInu files by today's date.
        const auto partes = platform::DecodeDateTime(data == 0 ? platform::Now() : data);
        char ano[8], mes[8], dia[8];
        // The remainder limits the year to four digits, which fit the eight-character buffer with
        // its terminator.
        std::snprintf(ano, sizeof ano, "%04d", partes.year % 10000);
        std::snprintf(mes, sizeof mes, "%02d", partes.month);
        std::snprintf(dia, sizeof dia, "%02d", partes.day);
        if (separarPorAno_) dir = ComSubpasta(dir, ano);
        if (separarPorMes_) {
          // Under a year folder the month stands alone, as "05". Without one it is joined to the
          // year, as "203105", so that the same month of different years does not share a folder.
          dir = separarPorAno_ ? ComSubpasta(dir, mes) : ComSubpasta(dir, std::string(ano) + mes);
          if (separarPorDia_) dir = ComSubpasta(dir, dia);
        }
        break;
      }
      case opLiteral: {
        // The trailing separator is removed first so that "/docs/NFe/" is seen to end in "NFe" and
        // does not become "/docs/NFe/NFe".
        const std::string semBarra = !dir.empty() && dir.back() == '/' ? dir.substr(0, dir.size() - 1) : dir;
        // The length test must come first: with a literal longer than the path the unsigned
        // subtraction would wrap and compare would throw.
        const bool jaTermina = semBarra.size() >= literal.size() &&
                               semBarra.compare(semBarra.size() - literal.size(), literal.size(), literal) == 0;
        if (!literal.empty() && !jaTermina) dir = ComSubpasta(dir, literal);
        break;
      }
      case opIE:
        // Unlike the CNPJ, the IE has no substitute, so without digits this level is left out.
        dir = ComSubpasta(dir, SomenteNumeros(ie));
        break;
      case opNenhum:
        break;
    }
  }
  // Even a caller that only wants the name gets the folder created. The returned path may lack a
  // trailing separator, so file names are best added through NomeNaPasta.
  CriarPasta(dir);
  return dir;
}

std::string TArquivosConf::GetPathDownload(const std::string& nome, const std::string& cnpj, const std::string& ie,
                                           platform::TDateTime data) {
  std::string pasta = downloadDFe_.PathDownload.empty() ? PathSalvar() : downloadDFe_.PathDownload;
  // The name level goes in before GetPath runs, so it sits above the company, model and date
  // levels.
  if (downloadDFe_.SepararPorNome && !nome.empty()) pasta = ComSubpasta(pasta, LetrasEDigitos(nome));
  return GetPath(pasta, "Down", cnpj, ie, data);
}

std::string TArquivosConf::GetPathDownloadEvento(TpcnTpEvento tipoEvento, const std::string& nome,
                                                 const std::string& cnpj, const std::string& ie,
                                                 platform::TDateTime data) {
  std::string pasta = downloadDFe_.PathDownload.empty() ? PathSalvar() : downloadDFe_.PathDownload;
  if (downloadDFe_.SepararPorNome && !nome.empty()) pasta = ComSubpasta(pasta, LetrasEDigitos(nome));
  std::string dir = GetPath(pasta, "Evento", cnpj, ie, data);
  // GetPath has created only its own folder, so the level for the event type needs a second
  // creation.
  if (adicionarLiteral_) {
    dir = ComSubpasta(dir, TpEventoToNome(tipoEvento));
    CriarPasta(dir);
  }
  return dir;
}

// The three paths are read through their getters, so defaults of the source arrive as explicit
// text and the copy no longer follows its own defaults.
void TArquivosConf::Assign(const TArquivosConf& origem) {
  pathSalvar_ = origem.PathSalvar();
  pathSchemas_ = origem.PathSchemas();
  iniServicos_ = origem.IniServicos();
  salvar_ = origem.salvar_;
  adicionarLiteral_ = origem.adicionarLiteral_;
  separarPorCNPJ_ = origem.separarPorCNPJ_;
  separarPorIE_ = origem.separarPorIE_;
  separarPorModelo_ = origem.separarPorModelo_;
  SetSepararPorMes(origem.separarPorMes_);
  SetSepararPorDia(origem.separarPorDia_);
  downloadDFe_ = origem.downloadDFe_;
  // This includes an order that an earlier GetPath on the source filled from its flags.
  ordenacaoPath_ = origem.ordenacaoPath_;
}

void TArquivosConf::GravarIni(platform::IniFile& ini) const {
  const std::string& s = owner_.SessaoIni();
  if (s.empty()) return;
  // These three are written already resolved, so reading the file back turns a default into a
  // fixed setting.
  ini.WriteString(s, "PathSalvar", PathSalvar());
  ini.WriteString(s, "PathSchemas", PathSchemas());
  ini.WriteString(s, "IniServicos", IniServicos());
  ini.WriteBool(s, "SalvarArq", salvar_);
  ini.WriteBool(s, "AdicionarLiteral", adicionarLiteral_);
  ini.WriteBool(s, "SepararPorCNPJ", separarPorCNPJ_);
  ini.WriteBool(s, "SepararPorIE", separarPorIE_);
  ini.WriteBool(s, "SepararPorModelo", separarPorModelo_);
  ini.WriteBool(s, "SepararPorAno", separarPorAno_);
  ini.WriteBool(s, "SepararPorMes", separarPorMes_);
  ini.WriteBool(s, "SepararPorDia", separarPorDia_);
  ini.WriteString(s, "Download.PathDownload", downloadDFe_.PathDownload);
  ini.WriteBool(s, "Download.SepararPorNome", downloadDFe_.SepararPorNome);
}

void TArquivosConf::LerIni(const platform::IniFile& ini) {
  const std::string& s = owner_.SessaoIni();
  if (s.empty()) return;
  // The current value serves as the default, here and below, so a key absent from the file leaves
  // its setting alone.
  pathSalvar_ = ini.ReadString(s, "PathSalvar", pathSalvar_);
  pathSchemas_ = ini.ReadString(s, "PathSchemas", pathSchemas_);
  iniServicos_ = ini.ReadString(s, "IniServicos", iniServicos_);
  salvar_ = ini.ReadBool(s, "SalvarArq", salvar_);
  adicionarLiteral_ = ini.ReadBool(s, "AdicionarLiteral", adicionarLiteral_);
  separarPorCNPJ_ = ini.ReadBool(s, "SepararPorCNPJ", separarPorCNPJ_);
  separarPorIE_ = ini.ReadBool(s, "SepararPorIE", separarPorIE_);
  separarPorModelo_ = ini.ReadBool(s, "SepararPorModelo", separarPorModelo_);
  separarPorAno_ = ini.ReadBool(s, "SepararPorAno", separarPorAno_);
  // Month goes before day because the setters affect each other. If the file has month off and day
  // on, day is applied last and turns month on again; the reverse order would end with both off.
  SetSepararPorMes(ini.ReadBool(s, "SepararPorMes", separarPorMes_));
  SetSepararPorDia(ini.ReadBool(s, "SepararPorDia", separarPorDia_));
  downloadDFe_.PathDownload = ini.ReadString(s, "Download.PathDownload", downloadDFe_.PathDownload);
  downloadDFe_.SepararPorNome = ini.ReadBool(s, "Download.SepararPorNome", downloadDFe_.SepararPorNome);
}

// ---- TArquivosConfNFe ----

std::string TArquivosConfNFe::GetPathNFe(platform::TDateTime data, const std::string& cnpj, const std::string& ie,
                                         int modelo) {
  std::string literal;
  if (modelo == 55) {
    literal = "NFe";
  } else if (modelo == 65) {
    literal = "NFCe";
  } else if (modelo == 0) {
    // Model 0 means the caller does not know the model, so the component's own name is used, or
    // "NFe" without a component.
    literal = owner_.Owner() != nullptr ? owner_.Owner()->NomeModeloDFe() : "NFe";
  }
  // The literal doubles as the model name. With both levels on and no date between them, GetPath
  // sees that the path already ends in it and adds it once. For other models it is empty: no
  // literal level, and the model level falls back to the component's name.
  return GetPath(pathNFe_, literal, cnpj, ie, data, literal);
}

std::string TArquivosConfNFe::GetPathInu(const std::string& cnpj, const std::string& ie,
                                         const std::string& modeloDescr) {
  return GetPath(pathInu_, "Inu", cnpj, ie, 0, modeloDescr);
}

std::string TArquivosConfNFe::GetPathEvento(TpcnTpEvento tipoEvento, const std::string& cnpj, const std::string& ie,
                                            platform::TDateTime data) {
  std::string dir = GetPath(pathEvento_, "Evento", cnpj, ie, data);
  // The event name goes below all the levels of GetPath, as in GetPathDownloadEvento, and is
  // created separately for the same reason.
  if (AdicionarLiteral()) {
    dir = ComSubpasta(dir, TpEventoToNome(tipoEvento));
    CriarPasta(dir);
  }
  return dir;
}

void TArquivosConfNFe::GravarIni(platform::IniFile& ini) const {
  TArquivosConf::GravarIni(ini);
  const std::string& s = owner_.SessaoIni();
  // The base method's early return does not stop this one, so the empty section is tested again.
  if (s.empty()) return;
  ini.WriteBool(s, "SalvarEvento", salvarEvento_);
  ini.WriteBool(s, "SalvarApenasNFeProcessadas", salvarApenasNFeProcessadas_);
  ini.WriteBool(s, "EmissaoPathNFe", emissaoPathNFe_);
  ini.WriteBool(s, "NormatizarMunicipios", normatizarMunicipios_);
  // Written as stored, unlike PathSalvar: an empty folder stays empty in the file, and GetPath
  // goes on using PathSalvar for it.
  ini.WriteString(s, "PathNFe", pathNFe_);
  ini.WriteString(s, "PathInu", pathInu_);
  ini.WriteString(s, "PathEvento", pathEvento_);
  ini.WriteString(s, "PathArquivoMunicipios", pathArquivoMunicipios_);
}

void TArquivosConfNFe::LerIni(const platform::IniFile& ini) {
  // The base settings are read first from the same section, and the keys below add only what the
  // NF-e class holds itself.
  TArquivosConf::LerIni(ini);
  const std::string& s = owner_.SessaoIni();
  if (s.empty()) return;
  salvarEvento_ = ini.ReadBool(s, "SalvarEvento", salvarEvento_);
  salvarApenasNFeProcessadas_ = ini.ReadBool(s, "SalvarApenasNFeProcessadas", salvarApenasNFeProcessadas_);
  emissaoPathNFe_ = ini.ReadBool(s, "EmissaoPathNFe", emissaoPathNFe_);
  normatizarMunicipios_ = ini.ReadBool(s, "NormatizarMunicipios", normatizarMunicipios_);
  pathNFe_ = ini.ReadString(s, "PathNFe", pathNFe_);
  pathInu_ = ini.ReadString(s, "PathInu", pathInu_);
  pathEvento_ = ini.ReadString(s, "PathEvento", pathEvento_);
  pathArquivoMunicipios_ = ini.ReadString(s, "PathArquivoMunicipios", pathArquivoMunicipios_);
}

}  // namespace nfe
