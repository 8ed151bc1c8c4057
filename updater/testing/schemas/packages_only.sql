-- A package nothing else needs: everything else comes over, and the check
-- after the run names the package.
--@ master
CREATE TABLE CAIXA (ID INTEGER NOT NULL PRIMARY KEY, VALOR NUMERIC(15,2));
SET TERM ^ ;
CREATE PACKAGE PKG_CAIXA AS
BEGIN
  PROCEDURE FECHA (ID INTEGER);
END^
CREATE PACKAGE BODY PKG_CAIXA AS
BEGIN
  PROCEDURE FECHA (ID INTEGER) AS
  BEGIN
    DELETE FROM CAIXA WHERE ID = :ID;
  END
END^
SET TERM ; ^
--@ target
--@ expect-erro PKG_CAIXA
