-- A stored function and a procedure of the same name (two name spaces in
-- Firebird 3): each comes over as itself, the procedure's body calling the
-- function, a view over the function and a procedure selecting from the
-- procedure. The target has the procedure only, in an older version.
--@ master
CREATE TABLE ITEM (ID INTEGER NOT NULL PRIMARY KEY, PRECO NUMERIC(15,2));
SET TERM ^ ;
CREATE FUNCTION CALCULA (X NUMERIC(15,2)) RETURNS NUMERIC(15,2) AS
BEGIN
  RETURN X * 2;
END^
CREATE PROCEDURE CALCULA (X NUMERIC(15,2)) RETURNS (R NUMERIC(15,2)) AS
BEGIN
  R = CALCULA(X) + 1;
  SUSPEND;
END^
CREATE PROCEDURE P_USA RETURNS (R NUMERIC(15,2)) AS
BEGIN
  SELECT R FROM CALCULA(10) INTO :R;
  SUSPEND;
END^
SET TERM ; ^
CREATE VIEW V_ITEM (ID, DOBRO) AS SELECT ID, CALCULA(PRECO) FROM ITEM;
--@ target
CREATE TABLE ITEM (ID INTEGER NOT NULL PRIMARY KEY, PRECO NUMERIC(15,2));
SET TERM ^ ;
CREATE PROCEDURE CALCULA (X NUMERIC(15,2)) RETURNS (R NUMERIC(15,2)) AS
BEGIN
  R = X;
  SUSPEND;
END^
SET TERM ; ^
