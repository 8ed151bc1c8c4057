#include "updater/engine/ib_parser.h"

#include <gtest/gtest.h>

namespace updater::engine {
namespace {

using namespace updater::comparer;

struct Parsed {
  std::vector<ParsedStatement> statements;
  std::vector<TMsgData> messages;
  std::vector<std::string> events;
};

Parsed Parse(const std::string& script, TIbParser* given = nullptr) {
  TIbParser own;
  TIbParser& parser = given != nullptr ? *given : own;
  Parsed out;
  parser.OnStatement = [&out](const void*, const ParsedStatement& st) -> TStatement* {
    out.statements.push_back(st);
    return nullptr;
  };
  parser.OnErrorMessage = [&out](const void*, const std::string& t) { out.events.push_back(t); };
  parser.ParseStrings(SplitLines(script));
  out.messages = parser.Messages().Items();
  return out;
}

TEST(IbScriptParser, SetTermKeepsRoutineBodiesWhole) {
  const std::string script =
      "CREATE TABLE T (ID INTEGER, S VARCHAR(10) DEFAULT ';');\r\n"
      "SET TERM ^ ;\r\n"
      "CREATE PROCEDURE P (A INTEGER) RETURNS (B INTEGER) AS\r\n"
      "BEGIN\r\n  B = A; /* ; ^ */ -- ^\r\n  IF (A = 1) THEN B = 2;\r\n  SUSPEND;\r\nEND^\r\n"
      "CREATE TRIGGER TG FOR T ACTIVE BEFORE INSERT POSITION 0 AS BEGIN NEW.S = '^'; END ^\r\n"
      "SET TERM ; ^\r\n"
      "INSERT INTO T (ID) VALUES (1);\r\n";
  const Parsed parsed = Parse(script);
  EXPECT_TRUE(parsed.messages.empty());
  ASSERT_EQ(parsed.statements.size(), 4u);
  EXPECT_EQ(parsed.statements[0].Text, "CREATE TABLE T (ID INTEGER, S VARCHAR(10) DEFAULT ';')");
  EXPECT_EQ(parsed.statements[0].ObjKind, dboTable);
  EXPECT_EQ(parsed.statements[0].ObjName, "T");
  EXPECT_EQ(parsed.statements[1].StatType, stProcedure);
  EXPECT_EQ(parsed.statements[1].ObjName, "P");
  EXPECT_EQ(parsed.statements[1].Operation, odbCreate);
  EXPECT_EQ(parsed.statements[1].Line, 3);
  EXPECT_EQ(parsed.statements[1].Text,
            "CREATE PROCEDURE P (A INTEGER) RETURNS (B INTEGER) AS\r\n"
            "BEGIN\r\n  B = A; /* ; ^ */ -- ^\r\n  IF (A = 1) THEN B = 2;\r\n  SUSPEND;\r\nEND");
  EXPECT_EQ(parsed.statements[2].StatType, stTrigger);
  EXPECT_EQ(parsed.statements[2].ObjName, "TG");
  EXPECT_EQ(parsed.statements[2].Text,
            "CREATE TRIGGER TG FOR T ACTIVE BEFORE INSERT POSITION 0 AS BEGIN NEW.S = '^'; END");
  EXPECT_EQ(parsed.statements[3].StatType, stInsert);
  EXPECT_EQ(parsed.statements[3].ObjName, "T");
  EXPECT_EQ(parsed.statements[3].Operation, odbInsert);
}

TEST(IbScriptParser, ReportsEachStatementWithItsKind) {
  struct Case {
    const char* sql;
    TStatType type;
    const char* name;
    TDbObject kind;
    TDbOperation operation;
    const char* parent;
  };
  const std::vector<Case> cases = {
      {"CREATE UNIQUE DESC INDEX IX ON T (A)", stStatement, "IX", dboIndex, odbCreate, ""},
      {"CREATE GLOBAL TEMPORARY TABLE GT (A INTEGER) ON COMMIT PRESERVE ROWS", stStatement, "GT", dboTable,
       odbCreate, ""},
      {"CREATE OR ALTER VIEW V AS SELECT A FROM T", stStatement, "V", dboView, odbCreate, ""},
      {"RECREATE TABLE R (A INTEGER)", stStatement, "R", dboTable, odbCreate, ""},
      {"CREATE DOMAIN D AS INTEGER CHECK (VALUE > 0)", stStatement, "D", dboDomain, odbCreate, ""},
      {"CREATE EXCEPTION E 'erro; grave'", stStatement, "E", dboException, odbCreate, ""},
      {"CREATE SEQUENCE G", stStatement, "G", dboGenerator, odbCreate, ""},
      {"CREATE GENERATOR G2", stStatement, "G2", dboGenerator, odbCreate, ""},
      {"CREATE ROLE GERENTE", stStatement, "GERENTE", dboRole, odbCreate, ""},
      {"DECLARE EXTERNAL FUNCTION F INTEGER RETURNS INTEGER BY VALUE ENTRY_POINT 'f' MODULE_NAME 'm'",
       stStatement, "F", dboFunction, odbCreate, ""},
      {"ALTER TABLE T ADD B VARCHAR(5)", stStatement, "B", dboField, odbCreate, "T"},
      {"ALTER TABLE T ALTER COLUMN B TYPE VARCHAR(9)", stStatement, "B", dboField, odbAlter, "T"},
      {"ALTER TABLE T DROP B", stStatement, "B", dboField, odbDrop, "T"},
      {"ALTER TABLE T DROP CONSTRAINT PK_T", stStatement, "PK_T", dboConstraint, odbDrop, "T"},
      {"ALTER TABLE T ADD CONSTRAINT PK_T PRIMARY KEY (A)", stStatement, "PK_T", dboPKey, odbCreate, "T"},
      {"ALTER TABLE T ADD UNIQUE (A)", stStatement, "", dboUnique, odbCreate, "T"},
      {"ALTER TABLE T ADD CONSTRAINT FK_T FOREIGN KEY (A) REFERENCES U (B) ON DELETE CASCADE", stStatement, "FK_T",
       dboFKey, odbCreate, "T"},
      {"ALTER TABLE T ADD CHECK (A <> ')')", stStatement, "", dboCheck, odbCreate, "T"},
      {"ALTER TABLE T ADD X INTEGER, ADD Y INTEGER", stStatement, "T", dboTable, odbAlter, ""},
      {"ALTER INDEX IX INACTIVE", stStatement, "IX", dboIndex, odbAlter, ""},
      {"ALTER TRIGGER TG INACTIVE", stStatement, "TG", dboTrigger, odbCreate, ""},  // none known: made
      {"ALTER SEQUENCE G RESTART WITH 5", stStatement, "G", dboGenerator, odbAlter, ""},
      {"DROP SEQUENCE G", stStatement, "G", dboGenerator, odbDrop, ""},
      {"DROP EXTERNAL FUNCTION F", stStatement, "F", dboFunction, odbDrop, ""},
      {"GRANT SELECT, UPDATE ON T TO ALGUEM", stStatement, "", dboGrant, odbCreate, ""},
      {"REVOKE ALL ON T FROM ALGUEM", stStatement, "", dboGrant, odbDrop, ""},
      {"COMMENT ON TABLE T IS 'tabela; de teste'", stStatement, "", dboUnknown, odbComment, ""},
      {"EXECUTE PROCEDURE P 1", stStatement, "P", dboProcedure, odbUnknown, ""},
      {"UPDATE T SET A = 1", stUpdate, "T", dboTable, odbUpdate, ""},
      {"UPDATE OR INSERT INTO T (A) VALUES (1)", stInsert, "T", dboTable, odbInsert, ""},
      {"DELETE FROM T WHERE A = ';'", stDelete, "T", dboTable, odbDelete, ""},
      {"SELECT * FROM T", stSelect, "", dboUnknown, odbUnknown, ""},
      {"SET GENERATOR G TO 10", stStatement, "G", dboGenerator, odbAlter, ""},
      {"SET STATISTICS INDEX IX", stStatement, "IX", dboIndex, odbSet, ""},
      {"SET AUTODDL OFF", stSet, "", dboUnknown, odbSet, ""},
      {"SET TRANSACTION READ COMMITTED", stSet, "", dboUnknown, odbSet, ""},
      {"SET BLOBFILE 'dados.lob'", stSetBlobFile, "dados.lob", dboUnknown, odbSet, ""},
      {"RECONNECT", stReconnect, "", dboUnknown, odbUnknown, ""},
      {"ALTER DOMAIN D SET DEFAULT 0", stStatement, "D", dboDomain, odbAlter, ""},
      {"ALTER EXCEPTION E 'outra; mensagem'", stStatement, "E", dboException, odbCreate, ""},
      {"ALTER PROCEDURE P RETURNS (R INTEGER) AS BEGIN END", stProcedure, "P", dboProcedure, odbAlter, ""},
      {"CREATE OR ALTER PROCEDURE P AS BEGIN END", stProcedure, "P", dboProcedure, odbAlter, ""},
      {"CREATE PROCEDURE P AS BEGIN END", stProcedure, "P", dboProcedure, odbCreate, ""},
      {"RECREATE PROCEDURE P AS BEGIN END", stProcedure, "P", dboProcedure, odbCreate, ""},
      {"RECREATE TRIGGER TG FOR T BEFORE INSERT AS BEGIN END", stTrigger, "TG", dboTrigger, odbCreate, ""},
      {"CREATE TRIGGER TG FOR T BEFORE INSERT AS BEGIN END", stTrigger, "TG", dboTrigger, odbCreate, ""},
      {"CREATE TRIGGER TC ACTIVE ON CONNECT AS BEGIN END", stTrigger, "TC", dboTrigger, odbCreate, ""},
      {"CREATE OR ALTER TRIGGER TG FOR T BEFORE INSERT AS BEGIN END", stTrigger, "TG", dboTrigger, odbCreate, ""},
      // A trigger the script does not hold is created by ALTER TRIGGER.
      {"ALTER TRIGGER TG AS BEGIN END", stTrigger, "TG", dboTrigger, odbCreate, ""},
      {"ALTER TRIGGER TG ACTIVE BEFORE UPDATE AS BEGIN END", stTrigger, "TG", dboTrigger, odbCreate, ""},
      {"CREATE FUNCTION F RETURNS INTEGER AS BEGIN END", stProcedure, "F", dboFunction, odbCreate, ""},
      {"RECREATE VIEW V AS SELECT 1 FROM RDB$DATABASE", stStatement, "V", dboView, odbCreate, ""},
      {"INSERT INTO T (A) VALUES (';')", stInsert, "T", dboTable, odbInsert, ""},
      {"EXECUTE STATEMENT 'DELETE FROM T'", stStatement, "", dboUnknown, odbUnknown, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    TIbParser parser;  // as dbupgrader reads: Firebird 2.1
    parser.IBServerOptions().SetSQLServerVersion(st_Firebird_21);
    const Parsed parsed = Parse(std::string(c.sql) + ";\r\n", &parser);
    EXPECT_TRUE(parsed.messages.empty()) << (parsed.messages.empty() ? "" : parsed.messages[0].Text);
    ASSERT_EQ(parsed.statements.size(), 1u);
    const auto& st = parsed.statements[0];
    EXPECT_EQ(st.Text, c.sql);
    EXPECT_EQ(st.StatType, c.type);
    EXPECT_EQ(st.ObjName, c.name);
    EXPECT_EQ(st.ObjKind, c.kind);
    EXPECT_EQ(st.Operation, c.operation);
    EXPECT_EQ(st.ParentName, c.parent);
  }
  // What the executor has no use for reports nothing: REINSERT, COMMIT.
  const Parsed quiet = Parse("REINSERT;\r\nCOMMIT WORK;\r\nCREATE TABLE T (A INTEGER);\r\n");
  EXPECT_TRUE(quiet.messages.empty());
  ASSERT_EQ(quiet.statements.size(), 1u);
  EXPECT_EQ(quiet.statements[0].ObjName, "T");
  // A trigger the script made earlier is altered.
  TIbParser parser;
  const Parsed parsed = Parse("SET TERM ^ ;\r\nCREATE TRIGGER TG FOR T BEFORE INSERT AS BEGIN END^\r\n"
                              "SET TERM ; ^\r\nALTER TRIGGER TG INACTIVE;\r\nCREATE OR ALTER TRIGGER TG ACTIVE;\r\n",
                              &parser);
  ASSERT_EQ(parsed.statements.size(), 3u);
  EXPECT_EQ(parsed.statements[0].Operation, odbCreate);
  EXPECT_EQ(parsed.statements[1].Operation, odbAlter);
  EXPECT_EQ(parsed.statements[2].Operation, odbAlter);
}

TEST(IbScriptParser, ConstraintsInsideCreateTableBecomeStatementsOfTheirOwn) {
  struct Expected {
    const char* text;
    TDbObject kind;
    const char* name;
  };
  struct Case {
    const char* sql;
    std::vector<Expected> statements;  // the table first, then its constraints
  };
  const std::vector<Case> cases = {
      {"CREATE TABLE T (ID INTEGER PRIMARY KEY, A VARCHAR(5) CHARACTER SET ISO8859_1 CONSTRAINT UQ_A UNIQUE "
       "COLLATE PT_BR, Q INTEGER DEFAULT 0 CHECK (Q >= 0))",
       {{"CREATE TABLE T (ID INTEGER NOT NULL, A VARCHAR(5) CHARACTER SET ISO8859_1 COLLATE PT_BR, "
         "Q INTEGER DEFAULT 0)", dboTable, "T"},
        {"ALTER TABLE T ADD PRIMARY KEY (ID)", dboPKey, ""},
        {"ALTER TABLE T ADD CONSTRAINT UQ_A UNIQUE (A)", dboUnique, "UQ_A"},
        {"ALTER TABLE T ADD CHECK (Q >= 0)", dboCheck, ""}}},
      // Table-level clauses; the key column gets NOT NULL before its COLLATE.
      {"create table F (C varchar(3) collate PT_BR, P integer references T (ID) on delete cascade on update set null,"
       " constraint PK_F primary key (C) using desc index IX_PK_F, constraint FK_F foreign key (P) references T)",
       {{"create table F (C varchar(3) NOT NULL collate PT_BR, P integer)", dboTable, "F"},
        {"ALTER TABLE F ADD FOREIGN KEY (P) REFERENCES T (ID) on delete cascade on update set null", dboFKey, ""},
        {"ALTER TABLE F ADD CONSTRAINT PK_F PRIMARY KEY (C) using desc index IX_PK_F", dboPKey, "PK_F"},
        {"ALTER TABLE F ADD CONSTRAINT FK_F foreign key (P) references T", dboFKey, "FK_F"}}},
      // Computed, identity and quoted names; a quoted column named like a keyword is a column.
      {"CREATE TABLE \"Itens\" (\"Unique\" INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,"
       " V NUMERIC(9,2) NOT NULL, D COMPUTED BY (V * 2), UNIQUE (V))",
       {{"CREATE TABLE \"Itens\" (\"Unique\" INTEGER GENERATED BY DEFAULT AS IDENTITY NOT NULL, "
         "V NUMERIC(9,2) NOT NULL, D COMPUTED BY (V * 2))", dboTable, "Itens"},
        {"ALTER TABLE \"Itens\" ADD PRIMARY KEY (\"Unique\")", dboPKey, ""},
        {"ALTER TABLE \"Itens\" ADD UNIQUE (V)", dboUnique, ""}}},
      // Without constraints the table stays as written.
      {"CREATE GLOBAL TEMPORARY TABLE G (A INTEGER NOT NULL, B CHAR(2) DEFAULT 'x,)') ON COMMIT PRESERVE ROWS",
       {{"CREATE GLOBAL TEMPORARY TABLE G (A INTEGER NOT NULL, B CHAR(2) DEFAULT 'x,)') ON COMMIT PRESERVE ROWS",
         dboTable, "G"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    TIbParser parser;
    parser.IBServerOptions().SetSQLServerVersion(st_Firebird_30);
    const Parsed parsed = Parse("SET SQL DIALECT 3;\r\n" + std::string(c.sql) + ";\r\n", &parser);
    EXPECT_TRUE(parsed.messages.empty()) << (parsed.messages.empty() ? "" : parsed.messages[0].Text);
    ASSERT_EQ(parsed.statements.size(), c.statements.size() + 1);
    for (size_t i = 0; i < c.statements.size(); ++i) {
      const ParsedStatement& st = parsed.statements[i + 1];
      EXPECT_EQ(st.Text, c.statements[i].text);
      EXPECT_EQ(st.ObjKind, c.statements[i].kind);
      EXPECT_EQ(st.ObjName, c.statements[i].name);
      EXPECT_EQ(st.Operation, odbCreate);
      EXPECT_EQ(st.ParentName, i == 0 ? "" : c.statements[0].name);
      EXPECT_EQ(st.Line, 2);
    }
  }
}

TEST(IbScriptParser, ADuplicateForeignKeyIsNotedAndASecondPrimaryKeyBecomesUnique) {
  const Parsed parsed = Parse(
      "CREATE TABLE P (ID INTEGER NOT NULL PRIMARY KEY);\r\n"
      "CREATE TABLE C (ID INTEGER NOT NULL PRIMARY KEY, P_ID INTEGER REFERENCES P (ID),\r\n"
      "  FOREIGN  KEY (P_ID) REFERENCES p (ID), CONSTRAINT PK2 PRIMARY KEY (P_ID));\r\n"
      "ALTER TABLE C ADD CONSTRAINT FK_C FOREIGN KEY (P_ID) REFERENCES P (ID);\r\n"
      "ALTER TABLE C ADD CONSTRAINT fk_c FOREIGN KEY (ID) REFERENCES P (ID);\r\n");
  std::vector<std::string> texts;
  for (const auto& st : parsed.statements) texts.push_back(st.Text);
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "CREATE TABLE P (ID INTEGER NOT NULL)", "ALTER TABLE P ADD PRIMARY KEY (ID)",
                       "CREATE TABLE C (ID INTEGER NOT NULL, P_ID INTEGER)", "ALTER TABLE C ADD PRIMARY KEY (ID)",
                       "ALTER TABLE C ADD FOREIGN KEY (P_ID) REFERENCES P (ID)",
                       "ALTER TABLE C ADD FOREIGN  KEY (P_ID) REFERENCES p (ID)",
                       "ALTER TABLE C ADD CONSTRAINT PK2 UNIQUE (P_ID)",
                       "ALTER TABLE C ADD CONSTRAINT FK_C FOREIGN KEY (P_ID) REFERENCES P (ID)",
                       "ALTER TABLE C ADD CONSTRAINT fk_c FOREIGN KEY (ID) REFERENCES P (ID)"}));
  std::vector<std::string> notes;
  for (const auto& m : parsed.messages) {
    EXPECT_EQ(m.Kind, 1) << m.Text;
    notes.push_back(m.Text);
  }
  EXPECT_EQ(notes, (std::vector<std::string>{
                       "Duplicate Foreign Key:", "ALTER TABLE C ADD FOREIGN  KEY (P_ID) REFERENCES p (ID)", "",
                       "Duplicate Primary Key, Table: C (convert to Unique)", "ALTER TABLE C ADD PRIMARY KEY (ID)",
                       "ALTER TABLE C ADD CONSTRAINT PK2 PRIMARY KEY (P_ID)",
                       "ALTER TABLE C ADD CONSTRAINT PK2 UNIQUE (P_ID)", "", "Duplicate Foreign Key:",
                       "ALTER TABLE C ADD CONSTRAINT fk_c FOREIGN KEY (ID) REFERENCES P (ID)", ""}));
  EXPECT_EQ(parsed.statements[6].ObjKind, dboUnique);
  EXPECT_TRUE(parsed.statements[6].Discarded);  // applied, but no object of the structure
}

TEST(IbScriptParser, ExecuteBlockAndFirebirdThreeRoutinesAreOneStatement) {
  const Parsed parsed = Parse(
      "SET TERM !! ;\r\n"
      "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 3) DO BEGIN I = I + 1; CONTINUE; END END!!\r\n"
      "CREATE FUNCTION FN (A INTEGER) RETURNS BOOLEAN AS BEGIN RETURN TRUE; END!!\r\n"
      "CREATE PACKAGE BODY PK AS BEGIN PROCEDURE X AS BEGIN END END!!\r\n"
      "SET TERM ; !!\r\nCOMMIT WORK;\r\n");
  EXPECT_TRUE(parsed.messages.empty());
  ASSERT_EQ(parsed.statements.size(), 3u);
  EXPECT_EQ(parsed.statements[0].StatType, stProcedure);
  EXPECT_EQ(parsed.statements[0].Text.rfind("EXECUTE BLOCK", 0), 0u);
  EXPECT_EQ(parsed.statements[1].ObjKind, dboFunction);
  EXPECT_EQ(parsed.statements[1].ObjName, "FN");
  EXPECT_EQ(parsed.statements[2].ObjKind, dboPackage);
  EXPECT_EQ(parsed.statements[2].ObjName, "PK");
}

TEST(IbScriptParser, ScriptSettingsReachTheParser) {
  TIbParser parser;
  const Parsed parsed = Parse(
      "SET SQL DIALECT 3;\r\nSET NAMES win1252;\r\n"
      "CONNECT 'C:\\dados\\loja.fdb' USER 'SYSDBA' PASSWORD 'segredo' ROLE 'GERENTE';\r\n"
      "CREATE TABLE \"Tabela\" (A INTEGER);\r\n",
      &parser);
  EXPECT_TRUE(parsed.messages.empty());
  ASSERT_EQ(parsed.statements.size(), 4u);
  EXPECT_EQ(parsed.statements[0].StatType, stSqlDialect);
  EXPECT_EQ(parsed.statements[0].ObjName, "3");
  EXPECT_EQ(parsed.statements[1].StatType, stSetNames);
  EXPECT_EQ(parsed.statements[1].ObjName, "WIN1252");
  EXPECT_EQ(parsed.statements[2].StatType, stConnect);
  EXPECT_EQ(parsed.statements[2].ObjName, "C:\\dados\\loja.fdb");
  EXPECT_EQ(parsed.statements[3].ObjName, "Tabela");  // a dialect 3 quoted name keeps its case
  EXPECT_EQ(parser.IBServerOptions().SQLDialect(), 3);
  EXPECT_EQ(parser.IBServerOptions().DBCharSet(), "WIN1252");
  EXPECT_EQ(parser.ConnectionOptions().UserName, "SYSDBA");
  EXPECT_EQ(parser.ConnectionOptions().Password, "segredo");
  EXPECT_EQ(parser.ConnectionOptions().RoleName, "GERENTE");

  TIbParser creator;
  const Parsed created = Parse("CREATE DATABASE 'novo.fdb' USER 'SYSDBA' PASSWORD 'x' PAGE_SIZE 8192 "
                               "DEFAULT CHARACTER SET ISO8859_1;\r\n",
                               &creator);
  EXPECT_TRUE(created.messages.empty());
  ASSERT_EQ(created.statements.size(), 1u);
  EXPECT_EQ(created.statements[0].StatType, stCreateDb);
  EXPECT_EQ(creator.IBServerOptions().DatabaseOptions().PageSize, 8192);
  EXPECT_EQ(creator.IBServerOptions().DBCharSet(), "ISO8859_1");
  // Each run starts over in dialect 1 with ";" as terminator.
  Parse("SET TERM ^ ;\r\n", &parser);
  Parse("", &parser);
  EXPECT_EQ(parser.IBServerOptions().SQLDialect(), 1);
  EXPECT_EQ(parser.Terminator(), ";");
}

TEST(IbScriptParser, AnErrorStopsOnlyItsOwnStatement) {
  const Parsed parsed = Parse(
      "FOO BAR BAZ;\r\n"
      "CREATE TABLE A (X INTEGER);\r\n"
      "CREATE WIDGET W;\r\n"
      "SET AUTODDL MAYBE;\r\n"
      "FROM X;\r\n"
      "CREATE TABLE B (Y INTEGER);\r\n");
  std::vector<std::string> names;
  for (const auto& st : parsed.statements)
    if (st.ObjKind == dboTable) names.push_back(st.ObjName);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));
  ASSERT_EQ(parsed.messages.size(), 4u);
  EXPECT_EQ(parsed.messages[0].Text, "Unknown statement: <Ident>");
  EXPECT_EQ(parsed.messages[0].Line, 1);
  EXPECT_EQ(parsed.messages[1].Text, "Unknown CREATE statement.");
  EXPECT_EQ(parsed.messages[1].Line, 3);
  EXPECT_EQ(parsed.messages[2].Text, "Missing: ON/OFF in \"SET AUTODDL...\"");
  EXPECT_EQ(parsed.messages[3].Text, "Missing/unknown: DDL-statement: FROM");
  EXPECT_EQ(parsed.events.size(), 1u);
}

// Statements a server version does not know, or written otherwise than its
// grammar, are errors in the grammar's words; the next statement is read.
TEST(IbScriptParser, StatementsAServerDoesNotKnowAreErrorsInItsWords) {
  const struct {
    TIBSQLServerVersionType version;
    const char* script;
    const char* error;  // empty: none, and the first statement is the table GT
  } cases[] = {
      {st_FireBird_15, "CREATE GLOBAL TEMPORARY TABLE GT (A INTEGER);", "Unknown CREATE statement."},
      {st_Firebird_21, "CREATE GLOBAL TEMPORARY TABLE GT (A INTEGER) ON COMMIT PRESERVE ROWS;", ""},
      {st_Firebird_25, "CREATE GLOBAL TABLE GT (A INTEGER);", "TEMPORARY expected, but TABLE found."},
      {st_Firebird_30, "CREATE GLOBAL TEMPORARY TABLE GT (A INTEGER);", ""},
      {st_InterBase_7x, "CREATE GLOBAL TEMPORARY TABLE GT (A INTEGER);", ""},
      {st_Firebird_21, "ALTER TABLE T DROP PRIMARY KEY;", "Unknown ALTER TABLE <table-name> DROP statement"},
      {st_Firebird_21, "DROP FOO X;", "Unknown DROP statement"},
      {st_Firebird_21, "CREATE 5;", "Unknown CREATE-statement"},
      {st_Firebird_21, "ALTER 5;", "Unknown ALTER statement."},
      {st_Firebird_21, "ALTER WIDGET W;", "Unknown ALTER-statement."},
      {st_Firebird_21, "5;", "Missing/unknown: DDL-statement: <Integer value>"},
      {st_Firebird_21, "COMMENT OF TABLE T IS 'x';", "Unknown Comment-statement"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    TIbParser parser;
    parser.IBServerOptions().SetSQLServerVersion(c.version);
    const Parsed parsed = Parse(std::string(c.script) + "\r\nCREATE TABLE NEXT_ONE (B INTEGER);\r\n", &parser);
    ASSERT_FALSE(parsed.statements.empty());
    EXPECT_EQ(parsed.statements.back().ObjName, "NEXT_ONE");
    if (*c.error == '\0') {
      EXPECT_TRUE(parsed.messages.empty()) << parsed.messages.front().Text;
      EXPECT_EQ(parsed.statements.front().ObjName, "GT");
    } else {
      ASSERT_FALSE(parsed.messages.empty());
      EXPECT_EQ(parsed.messages.front().Text, c.error);
    }
  }
}

TEST(IbScriptParser, DescribeHandsItsTextToTheStatement) {
  TIbParser parser;
  TStatement statement;
  std::vector<ParsedStatement> seen;
  parser.OnStatement = [&](const void*, const ParsedStatement& st) {
    seen.push_back(st);
    return &statement;
  };
  parser.ParseStrings({"DESCRIBE FIELD C TABLE T 'o texto';", "DESCRIBE SEQUENCE G 'gerador';"});
  EXPECT_FALSE(parser.Messages().HasErrors());
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].StatType, stDescription);
  EXPECT_EQ(seen[0].ObjKind, dboField);
  EXPECT_EQ(seen[0].ObjName, "C");
  EXPECT_EQ(seen[0].ParentName, "T");
  EXPECT_EQ(seen[1].ObjKind, dboGenerator);
  EXPECT_EQ(statement.Description, "gerador");
}

TEST(IbScriptParser, UnterminatedInputEndsWithTheText) {
  for (const char* script : {"CREATE TABLE T (A INTEGER)", "SET TERM ^ ;\r\nCREATE PROCEDURE P AS BEGIN END",
                             "SET TERM", "SET TERM ;", "CONNECT", "CREATE", "INSERT INTO", "DESCRIBE",
                             "ALTER TABLE T ADD", "'", "/*", "SET TERM ^ ;\r\nSET TERM ; ^\r\nSELECT 1;",
                             "CREATE TABLE T (A INTEGER PRIMARY KEY", "CREATE TABLE T (A INTEGER CHECK (A > 0",
                             "CREATE TABLE T (A INTEGER REFERENCES", "CREATE TABLE T (CONSTRAINT"}) {
    SCOPED_TRACE(script);
    const Parsed parsed = Parse(script);
    EXPECT_LE(parsed.statements.size(), 2u);
  }
}

}  // namespace
// Names written back into statements: quoted only where the script's dialect
// has quotes and the server version needs them (Firebird 3 reserves START).
TEST(IbScriptParser, QuoteIdentifierFollowsTheDialectAndTheServerVersion) {
  TIbParser parser;
  parser.IBServerOptions().SetSQLServerVersion(st_Firebird_30);
  parser.IBServerOptions().SetSQLDialect(1);
  EXPECT_EQ(parser.QuoteIdentifier("START"), "START");
  parser.IBServerOptions().SetSQLDialect(3);
  EXPECT_EQ(parser.QuoteIdentifier("START"), "\"START\"");
  EXPECT_EQ(parser.QuoteIdentifier("CLIENTES"), "CLIENTES");
  EXPECT_EQ(parser.QuoteIdentifier("Pedidos"), "\"Pedidos\"");
  EXPECT_EQ(parser.QuoteIdentifier("A\"B"), "\"A\"\"B\"");
  parser.IBServerOptions().SetSQLServerVersion(st_Firebird_21);
  EXPECT_EQ(parser.QuoteIdentifier("START"), "START");
  EXPECT_EQ(parser.QuoteIdentifier("ROWS"), "\"ROWS\"");
}

}  // namespace updater::engine
