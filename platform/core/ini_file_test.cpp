/*
 * Checks the profile file class from parsing through edits to the exact text written back, then
 * the text file helpers under it. Cases about names, order, spacing and numbers stay in memory
 * with FromText and ToText; those about encodings, missing files and saving work in a temporary
 * folder.
 */
#include "platform/core/ini_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/whole_file.h"
#include "platform/testing/temp_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(IniFile, NamesIgnoreCaseAndKeepTheirSpelling) {
  IniFile ini = IniFile::FromText("[DBConfig]\nDataBase = localhost:/db/varejon.gdb \nUser_Name=SYSDBA\n");
  EXPECT_EQ(ini.ReadString("dbconfig", "DATABASE"), "localhost:/db/varejon.gdb");
  EXPECT_EQ(ini.ReadString("DBCONFIG", "user_name"), "SYSDBA");
  EXPECT_EQ(ini.ReadString("DBConfig", "Password", "none"), "none");
  EXPECT_EQ(ini.ReadString("Other", "DataBase", "none"), "none");
  // The line is found by USER_NAME yet keeps the spelling User_Name; the untouched DataBase line
  // keeps its trailing blank, which ReadString drops.
  ini.WriteString("dbconfig", "USER_NAME", "VAREJON");
  EXPECT_EQ(ini.ToText(), "[DBConfig]\r\nDataBase = localhost:/db/varejon.gdb \r\nUser_Name=VAREJON\r\n");
}

TEST(IniFile, ValuesStayAsWritten) {
  const IniFile ini = IniFile::FromText(
      "[RETIRAR_FILA_ERRO]\r\nERRO1=\"Rejeicao: 539\"\r\nERRO2=a=b=c\r\nERRO3='x'\r\nERRO4=\r\n");
  EXPECT_EQ(ini.ReadString("RETIRAR_FILA_ERRO", "ERRO1"), "\"Rejeicao: 539\"");
  EXPECT_EQ(ini.ReadString("RETIRAR_FILA_ERRO", "ERRO2"), "a=b=c");
  EXPECT_EQ(ini.ReadString("RETIRAR_FILA_ERRO", "ERRO3"), "'x'");
  // The key is there with an empty value, so the default is not used.
  EXPECT_EQ(ini.ReadString("RETIRAR_FILA_ERRO", "ERRO4", "default"), "");
}

TEST(IniFile, SectionsAndKeysKeepFileOrder) {
  // The line solto has no "=", so it is left out of the key lists but must still be in the text at
  // the end.
  IniFile ini = IniFile::FromText(
      "; comentario\n[Z]\nb=1\na=2\n\n[a]\nsolto\nz=3\ny=4\n[M]\n");
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Z", "a", "M"}));
  EXPECT_EQ(ini.ReadSection("z"), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(ini.ReadSectionValues("A"), (std::vector<std::string>{"z=3", "y=4"}));
  EXPECT_TRUE(ini.SectionExists("m"));
  EXPECT_TRUE(ini.ReadSection("M").empty());
  EXPECT_TRUE(ini.ReadSection("missing").empty());

  // A new key goes after the section's last key (before its trailing blank
  // line); a new section goes last; other lines survive.
  ini.WriteString("Z", "c", "5");
  ini.WriteString("Novo", "k", "v");
  ini.DeleteKey("A", "Z");
  ini.EraseSection("m");
  EXPECT_EQ(ini.ToText(),
            "; comentario\r\n[Z]\r\nb=1\r\na=2\r\nc=5\r\n\r\n[a]\r\nsolto\r\ny=4\r\n[Novo]\r\nk=v\r\n");
}

TEST(IniFile, UntouchedLinesAreWrittenBackAsRead) {
  // Another program's section survives a save of ours byte for byte; only the
  // line whose value changed is rewritten.
  const std::string texto =
      "[ Outro ]\r\nChave = valor com espaco \r\n  Recuado=1\r\n[Nosso]\r\nTOKEN = velho\r\nSERVER = x\r\n";
  IniFile ini = IniFile::FromText(texto);
  EXPECT_EQ(ini.ToText(), texto);
  // Writing the value already there must not rewrite the line, so "SERVER = x" keeps its blanks.
  ini.WriteString("Nosso", "SERVER", "x");
  EXPECT_EQ(ini.ToText(), texto);
  // A changed value does lose the blanks round "=": "TOKEN = velho" becomes TOKEN=novo, still
  // first in its section.
  ini.WriteString("Nosso", "TOKEN", "novo");
  EXPECT_EQ(ini.ToText(),
            "[ Outro ]\r\nChave = valor com espaco \r\n  Recuado=1\r\n[Nosso]\r\nTOKEN=novo\r\nSERVER = x\r\n");
}

TEST(IniFile, NumbersAndSwitches) {
  IniFile ini = IniFile::FromText(
      "[START]\nEnvioNFCE=1\nSyncOmie=0\nSyncSaib=True\nSyncDashboard=2\n"
      "[N]\nhex=$1F\nhex2=0x10\nneg=-7\nbig=99999999999\nbad=12a\nempty=\n");
  EXPECT_TRUE(ini.ReadBool("START", "EnvioNFCE"));
  // The default is true here, so a false result proves that the 0 was read.
  EXPECT_FALSE(ini.ReadBool("START", "SyncOmie", true));
  EXPECT_FALSE(ini.ReadBool("START", "SyncSaib"));  // not a number: the default
  EXPECT_TRUE(ini.ReadBool("START", "SyncDashboard"));
  EXPECT_FALSE(ini.ReadBool("START", "Missing"));
  EXPECT_EQ(ini.ReadInteger("N", "hex"), 31);
  EXPECT_EQ(ini.ReadInteger("N", "hex2"), 16);
  EXPECT_EQ(ini.ReadInteger("N", "neg"), -7);
  // 99999999999 is well formed but exceeds 32 bits; 12a and the empty value fail as numbers. The
  // default of 5 tells these from a result of 0.
  EXPECT_EQ(ini.ReadInteger("N", "big", 5), 5);
  EXPECT_EQ(ini.ReadInteger("N", "bad", 5), 5);
  EXPECT_EQ(ini.ReadInteger("N", "empty", 5), 5);
  ini.WriteBool("START", "SyncSaib", true);
  ini.WriteInteger("N", "neg", -12);
  EXPECT_EQ(ini.ReadString("START", "SyncSaib"), "1");
  EXPECT_EQ(ini.ReadInteger("N", "neg"), -12);
}

TEST(IniFile, SavesWithCrLfAndReadsWin1252OrUtf8Lines) {
  platform::testing::TempDir folder;
  const fs::path path = folder.Path() / "varejon.ini";
  {
    // One line in WIN1252, one already in UTF-8, LF endings.
    std::ofstream out(path, std::ios::binary);
    // E7 and E3 are ç and ã in WIN1252, while C3 A3 is ã in UTF-8; the encoding must be settled
    // line by line for both to read right.
    out << "[Empresa]\nNome=A\xE7\xE3o D'Oeste\nCidade=S\xC3\xA3o Paulo\n";
  }
  IniFile ini = IniFile::Load(path, IniEncoding::kWin1252);
  EXPECT_EQ(ini.ReadString("Empresa", "Nome"), "Ação D'Oeste");
  EXPECT_EQ(ini.ReadString("Empresa", "Cidade"), "São Paulo");

  ini.Save(path, IniEncoding::kWin1252);
  // Both lines now come out in WIN1252: the two bytes C3 A3 of São have become the single E3, and
  // LF has become CR LF.
  EXPECT_EQ(ReadWholeFile(path), "[Empresa]\r\nNome=A\xE7\xE3o D'Oeste\r\nCidade=S\xE3o Paulo\r\n");
  // Only the file itself is left in the folder: the temporary was renamed.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);

  // As-is keeps the bytes untouched both ways.
  const IniFile raw = IniFile::Load(path);
  EXPECT_EQ(raw.ReadString("empresa", "nome"), "A\xE7\xE3o D'Oeste");
}

TEST(IniFile, MissingFileReadsAsDefaultsAndUnwritableFolderThrows) {
  platform::testing::TempDir folder;
  const IniFile ini = IniFile::Load(folder.Path() / "nao_existe.ini");
  EXPECT_EQ(ini.ReadInteger("SINCRONISMO_OMIE", "INTERVALO_TEMPO", 5), 5);
  // The folder sem_pasta was not made, so the save has nowhere to write; exceptions derived from
  // std::runtime_error satisfy the check too.
  EXPECT_THROW(ini.Save(folder.Path() / "sem_pasta" / "x.ini"), std::runtime_error);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST(TextFile, ReadsMixedLinesAndWritesWin1252Atomically) {
  platform::testing::TempDir folder;
  // fs is the alias from the unnamed namespace above; both blocks are one namespace within this
  // source file.
  const fs::path path = folder.Path() / "zozerirorad.ini";
  EXPECT_FALSE(ReadTextFile(path).has_value());
  // No encoding is passed, and the bytes expected next show the default writing WIN1252.
  WriteTextFile(path, "[RETIRAR_FILA_ERRO]\r\nERRO1=Rejeição\r\n");
  EXPECT_EQ(ReadWholeFile(path), "[RETIRAR_FILA_ERRO]\r\nERRO1=Rejei\xE7\xE3o\r\n");
  EXPECT_EQ(ReadTextFile(path), "[RETIRAR_FILA_ERRO]\r\nERRO1=Rejeição\r\n");
  EXPECT_EQ(DecodeLocalText("a\xE7\nb\xC3\xA7\n"), "aç\nbç\n");
  EXPECT_EQ(ReadTextFile(path, TextEncoding::kAsIs), ReadWholeFile(path));
}

}  // namespace
}  // namespace platform
