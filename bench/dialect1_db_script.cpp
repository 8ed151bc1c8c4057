/*
 * Builds one long SQL script in a string, with object names and table choices derived from running
 * numbers, so equal sizes give the same text. The order of the sections matters: domains and the
 * exception come first, then generators with their tables, keys and indices, views, and last the
 * procedures and triggers, because each section names objects of earlier ones. Tables are picked
 * by the remainder of the running number, so counts larger than the number of tables wrap around.
 */
#include "bench/dialect1_db_script.h"

#include <algorithm>

namespace bench {

namespace {

std::string Table(int i) { return "TB" + std::to_string(i); }

}  // namespace

std::string Dialect1DbScript(const Dialect1DbSize& size) {
  // Two tables are the minimum: zero would make the remainders below divide by zero, and with one
  // each view would join its table to itself.
  const int tables = std::max(size.tables, 2);
  std::string s;
  // Only an estimate that spares reallocations; the string still grows if the script turns out
  // longer.
  s.reserve(static_cast<size_t>(tables) * 2000 + static_cast<size_t>(size.procedures + size.triggers) * 600);
  s += "CREATE DOMAIN DM_MONEY AS NUMERIC(15,2) DEFAULT 0 CHECK (VALUE >= 0);\n";
  s += "CREATE DOMAIN DM_NAME AS VARCHAR(60) NOT NULL;\n";
  s += "CREATE DOMAIN DM_FLAG AS CHAR(1) DEFAULT 'N' CHECK (VALUE IN ('S', 'N'));\n";
  s += "CREATE EXCEPTION EX_INVALID 'Registro inválido';\n";
  for (int i = 0; i < tables; ++i) {
    const std::string t = Table(i);
    s += "CREATE GENERATOR GN_" + t + ";\n";
    s += "CREATE TABLE " + t +
         " (ID INTEGER NOT NULL, NAME DM_NAME, ACTIVE DM_FLAG, PRICE DM_MONEY, QTY NUMERIC(15,3), "
         "TOTAL COMPUTED BY (QTY * PRICE), PARENT_ID INTEGER, CODE VARCHAR(20), CREATED DATE, "
         "NOTE BLOB SUB_TYPE 1 SEGMENT SIZE 80, RATE DOUBLE PRECISION, KIND SMALLINT DEFAULT 1, "
         "CITY VARCHAR(40), UF CHAR(2), AMOUNT NUMERIC(9,2), CONSTRAINT PK_" + t + " PRIMARY KEY (ID));\n";
  }
  // Foreign keys to the previous table, then plain indices, up to the total.
  int keys = 0;
  // A key points to the table before it, so TB0 gets none. With the default sizes the limit is
  // 750, reached before the 799 possible keys, and TB1 to TB750 get one.
  for (int i = 1; i < tables && keys < size.indices / 2; ++i, ++keys)
    s += "ALTER TABLE " + Table(i) + " ADD CONSTRAINT FK_" + Table(i) + " FOREIGN KEY (PARENT_ID) REFERENCES " +
         Table(i - 1) + " (ID);\n";
  for (int i = 0; keys < size.indices; ++i, ++keys) {
    const std::string t = Table(i % tables);
    // The first pass over the tables indexes CODE, the second CITY, and so on in turn. By default
    // the 750 indices left all fall in the first pass.
    const char* column = (i / tables) % 2 == 0 ? "CODE" : "CITY";
    s += "CREATE INDEX IX_" + std::to_string(i) + " ON " + t + " (" + column + ");\n";
  }
  for (int i = 0; i < size.views; ++i) {
    const std::string a = Table(i % tables), b = Table((i + 1) % tables);
    s += "CREATE VIEW VW_" + std::to_string(i) + " (ID, NAME, PARENT_NAME, TOTAL) AS SELECT A.ID, A.NAME, B.NAME, " +
         "A.QTY * A.PRICE FROM " + a + " A JOIN " + b + " B ON B.ID = A.PARENT_ID WHERE A.ACTIVE = 'S';\n";
  }
  // Routine bodies contain semicolons, so the script needs another terminator until the last
  // routine is written.
  s += "SET TERM ^ ;\n";
  for (int i = 0; i < size.procedures; ++i) {
    // The procedure reads one table and writes another, seven further on with wrap-around: with
    // 800 tables, SP_795 reads TB795 and updates or inserts into TB2.
    const std::string a = Table(i % tables), b = Table((i + 7) % tables);
    const std::string name = "SP_" + std::to_string(i);
    s += "CREATE PROCEDURE " + name +
         " (AID INTEGER, AQTY NUMERIC(15,3)) RETURNS (ONAME VARCHAR(60), OTOTAL NUMERIC(15,2)) AS\n"
         "DECLARE VARIABLE VPRICE NUMERIC(15,2);\n"
         "DECLARE VARIABLE VCOUNT INTEGER;\n"
         "BEGIN\n"
         "  FOR SELECT X.NAME, X.PRICE FROM " + a + " X WHERE X.PARENT_ID = :AID AND X.ACTIVE = 'S'\n"
         "      ORDER BY X.NAME INTO :ONAME, :VPRICE DO\n"
         "  BEGIN\n"
         "    OTOTAL = :VPRICE * :AQTY;\n"
         "    SELECT COUNT(*) FROM " + b + " Y WHERE Y.CODE = :ONAME INTO :VCOUNT;\n"
         "    IF (VCOUNT > 0) THEN\n"
         "      UPDATE " + b + " SET QTY = QTY + :AQTY, CREATED = CAST('TODAY' AS DATE) WHERE CODE = :ONAME;\n"
         "    ELSE\n"
         "      INSERT INTO " + b + " (ID, NAME, CODE, QTY) VALUES (GEN_ID(GN_" + b + ", 1), :ONAME, :ONAME, :AQTY);\n"
         "    IF (OTOTAL < 0) THEN EXCEPTION EX_INVALID;\n"
         "    SUSPEND;\n"
         "  END\n"
         "END^\n";
  }
  for (int i = 0; i < size.triggers; ++i) {
    const std::string t = Table(i % tables);
    // The number of full passes made over the tables. With 800 tables, trigger 1700 is in round 2:
    // a BEFORE INSERT trigger on TB100 at position 2, behind the insert trigger of round 0.
    const int round = i / tables;
    const char* moment = round % 2 == 0 ? "BEFORE INSERT" : "BEFORE UPDATE";
    s += "CREATE TRIGGER TG_" + std::to_string(i) + " FOR " + t + " ACTIVE " + moment + " POSITION " +
         std::to_string(round) + " AS\nBEGIN\n";
    // The body must follow the moment chosen above, since OLD has no meaning in an insert trigger.
    if (round % 2 == 0)
      s += "  IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(GN_" + t + ", 1);\n";
    else
      s += "  IF (NEW.PRICE <> OLD.PRICE) THEN NEW.AMOUNT = NEW.QTY * NEW.PRICE;\n";
    s += "  NEW.NAME = UPPER(NEW.NAME);\nEND^\n";
  }
  s += "SET TERM ; ^\n";
  return s;
}

}  // namespace bench
