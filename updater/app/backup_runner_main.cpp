// A process of its own that works the database as the programs do (the
// engine root beside a programs folder taken first, UsarRaizDoMotor), for the
// tests that need dbupgrader's backup and another program's writes in
// processes of other users. Test support.
// Usage:
//   backup_runner copia PROGRAMS_FOLDER DATABASE STAMP
//     takes dbupgrader's backup copy: prints "ok <copy>" and ends 0, or
//     "erro: <words>" and ends 1.
//   backup_runner escritor PROGRAMS_FOLDER DATABASE PROGRESS_FILE
//     inserts one row (ID = round) into table T and commits, every 50 ms,
//     writing the last committed round into PROGRESS_FILE, until a file
//     PROGRESS_FILE + ".parar" exists (ends 0; a signal would race the client
//     library's own handler); on a failure prints "erro: <the engine's
//     message>" and ends 1.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>

#include "platform/core/ini_file.h"
#include "platform/db/connection.h"
#include "platform/db/engine_root.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "updater/app/upgrader_settings.h"

namespace {

int Copia(const char* banco, const char* carimbo) {
  const platform::IniFile ini = platform::IniFile::FromText(std::string("[DBConfig]\r\nDataBase=") + banco + "\r\n");
  std::string erro;
  const std::string copia = updater::app::BackupDatabase(ini, carimbo, platform::db::ConnectionParams(), erro);
  if (copia.empty()) {
    std::printf("erro: %s\n", erro.c_str());
    return 1;
  }
  std::printf("ok %s\n", copia.c_str());
  return 0;
}

int Escritor(const char* banco, const char* progresso) {
  const std::string parar = std::string(progresso) + ".parar";
  try {
    platform::db::ConnectionParams params;
    params.database = banco;
    platform::db::Connection conexao = platform::db::Connection::Open(params);
    for (long rodada = 1; ::access(parar.c_str(), F_OK) != 0; ++rodada) {
      platform::db::Transaction transacao(conexao);
      platform::db::Statement insere(transacao, "INSERT INTO T (ID) VALUES (:ID)");
      insere.Set("ID", static_cast<int64_t>(rodada));
      insere.Execute();
      transacao.Commit();
      {
        const std::string temporario = std::string(progresso) + ".novo";
        std::ofstream(temporario, std::ios::trunc) << rodada << "\n";
        std::rename(temporario.c_str(), progresso);
      }
      ::usleep(50000);
    }
  } catch (const std::exception& e) {
    std::printf("erro: %s\n", e.what());
    std::fflush(stdout);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 || (std::strcmp(argv[1], "copia") != 0 && std::strcmp(argv[1], "escritor") != 0)) {
    std::fprintf(stderr, "uso: %s copia|escritor PASTA_DOS_PROGRAMAS BANCO CARIMBO|PROGRESSO\n", argv[0]);
    return 2;
  }
  if (!platform::db::UsarRaizDoMotor(argv[2])) {
    std::printf("erro: sem raiz do motor em %s\n", argv[2]);
    return 2;
  }
  return std::strcmp(argv[1], "copia") == 0 ? Copia(argv[3], argv[4]) : Escritor(argv[3], argv[4]);
}
