#include "platform/db/connection_failure.h"

#include <ibase.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/core/file_owner.h"
#include "platform/core/ascii_text.h"
#include "platform/core/ini_file.h"
#include "platform/core/paths.h"
#include "platform/core/runtime_folder.h"
#include "platform/core/unreadable_file.h"
#include "platform/db/connection_settings.h"
#include "platform/db/difference_file.h"
#include "platform/db/engine_root.h"
#include "platform/db/error.h"

namespace platform::db {

namespace {

bool Tem(const std::vector<intptr_t>& codigos, intptr_t codigo) {
  return std::find(codigos.begin(), codigos.end(), codigo) != codigos.end();
}

// The file part of a DataBase value and whether it names this machine:
// "path", "C:\path", "localhost:path", "127.0.0.1/3050:path" are local.
struct Local {
  bool local = false;
  std::string arquivo;
};

Local ArquivoLocal(std::string_view dataBase) {
  const std::string_view valor = TrimBlanks(dataBase);
  const size_t doisPontos = valor.find(':');
  if (doisPontos == std::string_view::npos || doisPontos == 1) return {true, std::string(valor)};
  std::string_view host = valor.substr(0, doisPontos);
  if (const size_t barra = host.find('/'); barra != std::string_view::npos) host = host.substr(0, barra);
  const bool local = EqualsIgnoreCase(host, "localhost") || host == "127.0.0.1";
  return {local, std::string(valor.substr(doisPontos + 1))};
}

// Where the engine keeps the lock files every process opening a database
// shares: FIREBIRD_LOCK (the programs set the installation's, see
// engine_root.h), else the client library's default.
std::string PastaTravas() {
  const std::string pasta = LeVariavelAmbiente("FIREBIRD_LOCK");
  return pasta.empty() ? std::string("/tmp/firebird") : pasta;
}

bool DentroDe(const std::filesystem::path& caminho, const std::filesystem::path& pasta) {
  const std::filesystem::path relativo = caminho.lexically_relative(pasta);
  return !relativo.empty() && *relativo.begin() != ".." && relativo != ".";
}

// The texts between double quotes in the engine's message, as paths.
std::vector<std::filesystem::path> CaminhosCitados(std::string_view mensagem) {
  std::vector<std::filesystem::path> citados;
  size_t abre = mensagem.find('"');
  while (abre != std::string_view::npos) {
    const size_t fecha = mensagem.find('"', abre + 1);
    if (fecha == std::string_view::npos) break;
    citados.push_back(std::filesystem::path(mensagem.substr(abre + 1, fecha - abre - 1)).lexically_normal());
    abre = mensagem.find('"', fecha + 1);
  }
  return citados;
}

// Whether the engine's message names a file inside the lock folder, as
// `I/O error during "open" operation for file "<lock folder>/fb_init"` does:
// the lock files are the matter then, not the database file.
bool NomeiaArquivoDaPastaTravas(std::string_view mensagem, std::string_view arquivoDoBanco) {
  std::error_code ec;
  std::filesystem::path travas = std::filesystem::path(PastaTravas()).lexically_normal();
  if (travas.filename().empty()) travas = travas.parent_path();  // "/pasta/" as "/pasta"
  const std::filesystem::path travasReal = std::filesystem::weakly_canonical(travas, ec);
  const std::filesystem::path banco = std::filesystem::path(arquivoDoBanco).lexically_normal();
  for (const std::filesystem::path& citado : CaminhosCitados(mensagem)) {
    if (citado.is_absolute() && citado != banco) {
      if (DentroDe(citado, travas)) return true;
      // The same folder spelt through a link.
      std::error_code ecCitado;
      const std::filesystem::path citadoReal = std::filesystem::weakly_canonical(citado, ecCitado);
      if (!ec && !ecCitado && DentroDe(citadoReal, travasReal)) return true;
    }
  }
  return false;
}

// Whether the engine's message names the database's difference file, as
// `I/O error during "open" operation for file "<database>.delta"` does: the
// database is in backup mode and the file the mode writes is the matter.
bool NomeiaArquivoDeDiferencas(std::string_view mensagem, std::string_view arquivoDoBanco) {
  const std::filesystem::path diferencas = DifferenceFile(std::string(arquivoDoBanco)).lexically_normal();
  std::error_code ec;
  const std::filesystem::path diferencasReal = std::filesystem::weakly_canonical(diferencas, ec);
  for (const std::filesystem::path& citado : CaminhosCitados(mensagem)) {
    if (citado == diferencas) return true;
    std::error_code ecCitado;
    if (!ec && citado.is_absolute() && std::filesystem::weakly_canonical(citado, ecCitado) == diferencasReal &&
        !ecCitado)
      return true;
  }
  return false;
}

std::string Causa(const FalhaConexao& falha) {
  const CausaFalhaConexao causa = falha.causa;
  const std::string_view dataBase = falha.dataBase;
  switch (causa) {
    case CausaFalhaConexao::kIniAusente: return "o arquivo de configuração não existe.";
    case CausaFalhaConexao::kIniSemLeitura:
      return "o arquivo de configuração não pode ser lido por este usuário (" + falha.motivoIni + ").";
    case CausaFalhaConexao::kDataBaseVazio: return "a chave DataBase da seção [DBConfig] está vazia.";
    case CausaFalhaConexao::kArquivoAusente: return "o arquivo do banco de dados não existe.";
    case CausaFalhaConexao::kServidorNaoResponde: return "o servidor do banco de dados não responde.";
    case CausaFalhaConexao::kSenhaRecusada: return "o servidor recusou o usuário ou a senha.";
    case CausaFalhaConexao::kNaoEBanco: return "o arquivo não é um banco de dados do Firebird.";
    case CausaFalhaConexao::kSemAcesso: return "o arquivo do banco de dados existe mas não pôde ser aberto.";
    case CausaFalhaConexao::kAbertoPorOutroPrograma:
      return "o banco está aberto por outro programa neste computador, que usa o Firebird em outro modo "
             "(o arquivo está bom).";
    case CausaFalhaConexao::kPastaTravas:
      return "a pasta de travas do Firebird (" + PastaTravas() +
             "), ou um arquivo dentro dela, não pode ser usada por este usuário.";
    case CausaFalhaConexao::kModoDeCopia:
      return "o banco de dados está em modo de cópia (uma atualização está em andamento, ou uma foi interrompida "
             "no meio), e este usuário não pode abrir o arquivo " +
             DifferenceFile(ArquivoLocal(dataBase).arquivo).string() +
             ", em que o Firebird grava as alterações enquanto esse modo dura.";
    case CausaFalhaConexao::kOutra: break;
  }
  return "o banco de dados recusou a conexão.";
}

std::string ComoCorrigir(const FalhaConexao& falha) {
  const CausaFalhaConexao causa = falha.causa;
  const std::string_view dataBase = falha.dataBase;
  switch (causa) {
    case CausaFalhaConexao::kIniAusente:
      return "Crie o varejon.ini nessa pasta com a seção [DBConfig] e a chave DataBase com o caminho do banco.";
    case CausaFalhaConexao::kIniSemLeitura: {
      // Whoever may not read the settings is no user of the shop: the
      // installation opens them to the shop's group alone.
      const std::string grupo = falha.grupoIni.empty() ? std::string("da loja") : "\"" + falha.grupoIni + "\"";
      return "Rode o programa como um usuário da loja, membro do grupo " + grupo +
             ", que lê o varejon.ini, e nunca como root; para incluir um usuário nesse grupo, como administrador: "
             "usermod -aG " + (falha.grupoIni.empty() ? std::string("GRUPO") : falha.grupoIni) +
             " USUARIO (vale a partir da próxima entrada do usuário no sistema).";
    }
    case CausaFalhaConexao::kDataBaseVazio:
      return "Escreva em DataBase o caminho do banco de dados (ou servidor:caminho).";
    case CausaFalhaConexao::kArquivoAusente:
      return "Corrija DataBase no varejon.ini ou restaure o arquivo do banco nesse caminho.";
    case CausaFalhaConexao::kServidorNaoResponde:
      return "Verifique se o servidor Firebird está ligado e se o nome e a porta em DataBase estão certos.";
    case CausaFalhaConexao::kSenhaRecusada:
      return "Corrija User_Name e Password na seção [DBConfig] do varejon.ini.";
    case CausaFalhaConexao::kNaoEBanco:
      return "Corrija DataBase para o arquivo do banco de dados (.fdb ou .gdb).";
    case CausaFalhaConexao::kSemAcesso:
      return "Verifique as permissões do arquivo e da pasta e se outro programa o mantém bloqueado.";
    case CausaFalhaConexao::kAbertoPorOutroPrograma:
      return "Feche o programa que abriu o arquivo de outro jeito (um isql-fb ou gbak, ou um programa de outra "
             "instalação) e abra este de novo; para usar o isql-fb junto com os programas, rode-o com a variável "
             "FIREBIRD apontando para a pasta firebird ao lado dos programas e FIREBIRD_LOCK para a pasta travas "
             "dentro dela: " +
             ComandoComRaizDoMotor("isql-fb -user SYSDBA " + PalavraDoShell(ArquivoLocal(dataBase).arquivo)) + ".";
    case CausaFalhaConexao::kPastaTravas: {
      // The engine opens its lock files there by fixed names, following
      // links: the folder serves one OS user, never a group.
      const std::string pasta = PastaTravas();
      return "Essa pasta e os arquivos que o Firebird cria nela são só deste usuário: um banco aberto direto do "
             "arquivo serve a um usuário do sistema. Se outro usuário deixou arquivos nela, feche todos os programas "
             "do Varejon e, como administrador, apague o que não é deste usuário em " + pasta +
             ". Para vários usuários ou estações, o banco fica no servidor Firebird (veja docs/install-several-users.md).";
    }
    case CausaFalhaConexao::kModoDeCopia: {
      const std::filesystem::path banco = ArquivoLocal(dataBase).arquivo;
      // Run by root as it stands, the engine would follow links the owner
      // left in their lock folder: the line runs as the database's owner.
      const std::string dono = DonoDoArquivo(banco);
      const std::string espere =
          "Espere a atualização (dbupgrader) terminar e abra este programa de novo: ao fim da cópia o Firebird "
          "devolve as alterações ao banco e apaga esse arquivo. Se nenhuma atualização estiver rodando (uma foi "
          "interrompida), encerre o modo de cópia como o usuário " + dono + ", dono do banco, nunca como outro "
          "usuário nem como root (o Firebird seguiria os links da pasta de travas de " + dono + ")";
      const std::string comoDono =
          ComandoComoDonoDoBanco(banco, "isql-fb -user SYSDBA " + PalavraDoShell(banco.string()));
      if (comoDono.empty()) {
        return espere + ": peça a " + dono + " que abra este programa com o próprio usuário, que mostra a linha com "
               "a pasta de travas dele.";
      }
      return espere + ": root roda a linha inteira, " + dono + " só o que vem depois de \"--\":\n"
             "echo 'ALTER DATABASE END BACKUP;' | " + comoDono;
    }
    case CausaFalhaConexao::kOutra: break;
  }
  return "Verifique a mensagem do Firebird acima.";
}

}  // namespace

CausaFalhaConexao ClassificarFalhaConexao(std::string_view dataBase, const std::vector<intptr_t>& codigos,
                                          std::string_view mensagemMotor) {
  if (Tem(codigos, isc_login) || Tem(codigos, isc_psw_db_error)) return CausaFalhaConexao::kSenhaRecusada;
  const Local alvo = ArquivoLocal(dataBase);
  // The file is fine: another process of this machine holds it through an
  // engine that does not share.
  if (alvo.local && Tem(codigos, isc_already_opened)) return CausaFalhaConexao::kAbertoPorOutroPrograma;
  if (Tem(codigos, isc_sys_request) || Tem(codigos, isc_lock_dir_access)) {
    const std::string travas = PastaTravas();
    std::error_code ec;
    const bool existe = std::filesystem::exists(travas, ec);
    const std::string alvo = existe ? travas : std::filesystem::path(travas).parent_path().string();
    if (::access(alvo.c_str(), W_OK | X_OK) != 0) return CausaFalhaConexao::kPastaTravas;
  }
  // A lock file this user may not open (another user's, mode 0660) fails as
  // a file the engine could not open: the message says which file.
  if ((Tem(codigos, isc_io_error) || Tem(codigos, isc_io_open_err) || Tem(codigos, isc_io_access_err) ||
       Tem(codigos, isc_sys_request)) &&
      alvo.local && NomeiaArquivoDaPastaTravas(mensagemMotor, alvo.arquivo)) {
    return CausaFalhaConexao::kPastaTravas;
  }
  // The database's difference file, made by the process that began the
  // backup mode: this user may not open it (another user's group).
  if ((Tem(codigos, isc_io_error) || Tem(codigos, isc_io_open_err) || Tem(codigos, isc_io_access_err)) &&
      alvo.local && NomeiaArquivoDeDiferencas(mensagemMotor, alvo.arquivo)) {
    return CausaFalhaConexao::kModoDeCopia;
  }
  if (Tem(codigos, isc_bad_db_format)) return CausaFalhaConexao::kNaoEBanco;
  // A server that does not answer says nothing about the file: that first.
  for (intptr_t codigo : {isc_network_error, isc_net_connect_err, isc_net_lookup_err, isc_unavailable}) {
    if (Tem(codigos, codigo)) return CausaFalhaConexao::kServidorNaoResponde;
  }
  if (alvo.local && !alvo.arquivo.empty()) {
    std::error_code ec;
    const auto estado = std::filesystem::status(alvo.arquivo, ec);
    if (estado.type() == std::filesystem::file_type::not_found) return CausaFalhaConexao::kArquivoAusente;
    // The engine fails to read a file shorter than its header, or a folder:
    // when the file itself opens for reading, it is simply no database.
    if (Tem(codigos, isc_io_error) && !Tem(codigos, isc_io_open_err) && !Tem(codigos, isc_io_access_err)) {
      if (estado.type() == std::filesystem::file_type::directory) return CausaFalhaConexao::kNaoEBanco;
      if (std::ifstream(alvo.arquivo, std::ios::binary).is_open()) return CausaFalhaConexao::kNaoEBanco;
    }
  }
  if (Tem(codigos, isc_io_error) || Tem(codigos, isc_io_open_err) || Tem(codigos, isc_no_priv)) {
    return CausaFalhaConexao::kSemAcesso;
  }
  return CausaFalhaConexao::kOutra;
}

std::string FalhaConexao::Texto(char quebra) const {
  std::string motor = mensagemMotor;
  std::replace(motor.begin(), motor.end(), '\n', ' ');
  std::string texto = "Arquivo de configuração: " + ini.string() + quebra;
  if (causa == CausaFalhaConexao::kIniSemLeitura) {
    texto += "DataBase: (não lido)" + std::string(1, quebra);
  } else {
    texto += "DataBase: " + (dataBase.empty() ? std::string("(vazio)") : dataBase) + quebra;
  }
  texto += "Causa: " + Causa(*this) + quebra;
  if (!motor.empty()) texto += "Mensagem do Firebird: " + motor + quebra;
  texto += ComoCorrigir(*this) + quebra;
  return texto;
}

namespace {

// The account of a failed attach: the ini's full path and what it holds.
FalhaConexao Explica(const std::filesystem::path& executableFolder, std::string mensagemMotor,
                     const std::vector<intptr_t>& codigos) {
  std::error_code ec;
  std::filesystem::path pasta = std::filesystem::absolute(executableFolder, ec);
  if (ec) pasta = executableFolder;
  FalhaConexao falha;
  pasta = pasta.lexically_normal();
  if (!pasta.has_filename()) pasta = pasta.parent_path();
  falha.ini = platform::ArquivoVarejonIni(pasta);
  const platform::IniFile ini = platform::IniFile::Load(falha.ini, platform::IniEncoding::kWin1252);
  falha.dataBase = ini.ReadString(kSecaoDBConfig, "DataBase");
  falha.mensagemMotor = std::move(mensagemMotor);
  if (const std::optional<platform::LeituraNegada> negada = platform::LeituraNegadaDe(falha.ini)) {
    // Read as empty, the file would pass for one whose DataBase is unset.
    falha.causa = CausaFalhaConexao::kIniSemLeitura;
    falha.motivoIni = negada->motivo;
    falha.grupoIni = negada->grupo;
    falha.dataBase.clear();
  } else if (!std::filesystem::exists(falha.ini, ec)) {
    falha.causa = CausaFalhaConexao::kIniAusente;
  } else if (TrimBlanks(falha.dataBase).empty()) {
    falha.causa = CausaFalhaConexao::kDataBaseVazio;
  } else {
    falha.causa = ClassificarFalhaConexao(falha.dataBase, codigos, falha.mensagemMotor);
  }
  return falha;
}

}  // namespace

std::optional<FalhaConexao> DiagnosticarConexao(const std::filesystem::path& executableFolder) {
  const std::filesystem::path iniPath = platform::ArquivoVarejonIni(executableFolder);
  std::error_code ec;
  const platform::IniFile ini = platform::IniFile::Load(iniPath, platform::IniEncoding::kWin1252);
  const ConnectionParams params = ToConnectionParams(ReadConnectionSettings(ini));
  if (platform::LeituraNegadaDe(iniPath) || !std::filesystem::exists(iniPath, ec) || params.database.empty()) {
    return Explica(executableFolder, "", {});
  }
  try {
    Connection::Open(params).Close();
    return std::nullopt;
  } catch (const DbError& e) {
    return Explica(executableFolder, e.what(), e.Codes());
  } catch (const std::exception& e) {
    return Explica(executableFolder, e.what(), {});
  }
}

bool ConectarOuExplicar(const std::filesystem::path& executableFolder, Connection& connection, FalhaConexao& falha) {
  std::string erro;
  std::vector<intptr_t> codigos;
  if (Conectar(executableFolder, connection, erro, &codigos)) return true;
  // Conectar may have written the default database into the ini: read it after.
  falha = Explica(executableFolder, std::move(erro), codigos);
  return false;
}

}  // namespace platform::db
