-- Views that name an index in their plan: a new index is made before the
-- view, and a changed one is made again before a new view that names it (the
-- view it stood under goes and comes back after it).
--@ dialect 1
--@ master
CREATE TABLE TEST (ID INTEGER NOT NULL, X INTEGER);
CREATE DESCENDING INDEX TEST_X_DESC ON TEST (X);
CREATE VIEW V_TEST (ID, X) AS select * from test t where x = 0 plan (t index(test_x_desc));
CREATE TABLE ITEM (ID INTEGER NOT NULL, QTD INTEGER);
CREATE INDEX ITEM_QTD ON ITEM (QTD, ID);
COMMENT ON INDEX ITEM_QTD IS 'por quantidade';
CREATE VIEW V_ITEM_NOVA (ID) AS select id from item i where qtd = 1 plan (i index(item_qtd));
CREATE VIEW V_ITEM (ID, QTD) AS select * from item i where qtd = 0 plan (i index(item_qtd));
--@ target
CREATE TABLE ITEM (ID INTEGER NOT NULL, QTD INTEGER);
INSERT INTO ITEM VALUES (1, 0);
INSERT INTO ITEM VALUES (2, 1);
COMMIT;
CREATE INDEX ITEM_QTD ON ITEM (QTD);
CREATE VIEW V_ITEM (ID, QTD) AS select * from item i where qtd = 0 plan (i index(item_qtd));
--@ rows ITEM
