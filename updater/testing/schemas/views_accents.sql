-- Accented text the shops' databases hold (WIN1252) in a view's select, in
-- descriptions and in a column default at its full length, on a database of
-- character set NONE.
--@ dialect 1
--@ names WIN1252
--@ master
CREATE TABLE T (A INTEGER, TEXTO VARCHAR(10) DEFAULT 'ÁÉÍÓÚÇãõâê' NOT NULL);
CREATE VIEW V (A, ROTULO) AS SELECT A, 'ação' FROM T WHERE TEXTO = 'ÁÉÍÓÚÇãõâê';
COMMENT ON VIEW V IS 'Visão de preços';
COMMENT ON COLUMN V.ROTULO IS 'Rótulo';
--@ target
CREATE TABLE T (A INTEGER);
INSERT INTO T VALUES (1);
CREATE VIEW V (A, ROTULO) AS SELECT A, 'acao' FROM T;
