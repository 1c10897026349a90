-- Sample question base for Тарвелла.
-- Rows are inserted in the order the board shows them: categories left to
-- right, questions of a category from the cheapest to the dearest.
CREATE TABLE Themes (th_id INTEGER PRIMARY KEY AUTOINCREMENT, th_name VARCHAR(50), th_kind INTEGER DEFAULT 0);
CREATE TABLE Categories (cat_id INTEGER PRIMARY KEY AUTOINCREMENT, cat_name NVARCHAR(50), theme_id INTEGER);
CREATE TABLE Questions (q_id INTEGER PRIMARY KEY AUTOINCREMENT, q_text TEXT, category_id INTEGER, q_img BLOB, q_cost INTEGER, q_answer VARCHAR(255), q_en INTEGER DEFAULT 1, q_img_first INTEGER DEFAULT 0, q_kind INTEGER DEFAULT 0, q_media BLOB);
CREATE INDEX categories_theme ON Categories(theme_id);
CREATE INDEX questions_category ON Questions(category_id);

INSERT INTO Themes (th_id, th_name) VALUES (1, 'История');
INSERT INTO Themes (th_id, th_name) VALUES (2, 'География');
INSERT INTO Themes (th_id, th_name) VALUES (3, 'Варконий');
INSERT INTO Themes (th_id, th_name) VALUES (4, 'Наука');

INSERT INTO Categories (cat_id, cat_name, theme_id) VALUES (1, 'Древний мир', 1);
INSERT INTO Categories (cat_id, cat_name, theme_id) VALUES (2, 'Россия', 1);
INSERT INTO Categories (cat_id, cat_name, theme_id) VALUES (3, 'Реки и озёра', 2);
INSERT INTO Categories (cat_id, cat_name, theme_id) VALUES (4, 'Страны', 2);
INSERT INTO Categories (cat_id, cat_name, theme_id) VALUES (5, 'Города', 3);
INSERT INTO Categories (cat_id, cat_name, theme_id) VALUES (6, 'Герои', 3);
INSERT INTO Categories (cat_id, cat_name, theme_id) VALUES (7, 'Звери', 3);
INSERT INTO Categories (cat_id, cat_name, theme_id) VALUES (8, 'Магия', 3);
INSERT INTO Categories (cat_id, cat_name, theme_id) VALUES (9, 'Легенды', 3);
INSERT INTO Categories (cat_id, cat_name, theme_id) VALUES (10, 'Физика', 4);
INSERT INTO Categories (cat_id, cat_name, theme_id) VALUES (11, 'Химия', 4);
INSERT INTO Categories (cat_id, cat_name, theme_id) VALUES (12, 'Космос', 4);

-- История
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (1, 'Кто стал первым императором Рима?', 1, NULL, 100, 'Октавиан Август', 1);
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (2, 'В какой стране стоят пирамиды Гизы?', 1, NULL, 200, 'В Египте', 1);
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (3, 'Этот царь Македонии ни разу не проиграл сражения. Его походы дошли до реки Инд. Кто он?', 1, NULL, 300, 'Александр Македонский', 1);
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (4, 'В каком году князь Владимир крестил Русь?', 2, NULL, 100, 'В 988 году', 1);
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (5, 'Кто основал Санкт-Петербург?', 2, NULL, 200, 'Пётр I', 1);
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (6, 'В какой битве 1380 года князь Дмитрий Донской разбил войско Мамая?', 2, NULL, 300, 'В Куликовской битве', 1);

-- География
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (7, 'Какое озеро самое глубокое в мире?', 3, NULL, 100, 'Байкал', 1);
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (8, 'Какая река самая длинная в Европе?', 3, NULL, 200, 'Волга', 1);
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (9, 'В какое море впадает Волга?', 3, NULL, 300, 'В Каспийское', 1);
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (10, 'Какой город — столица Австралии?', 4, NULL, 100, 'Канберра', 1);
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (11, 'Какая страна самая большая в мире по площади?', 4, NULL, 200, 'Россия', 1);
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (12, 'В этой стране находится высочайшая гора Африки, Килиманджаро. Что это за страна?', 4, NULL, 300, 'Танзания', 1);

-- Варконий: Города
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (13, 'В каком городе находится Эрмитаж?', 5, NULL, 100, 'В Санкт-Петербурге', 1);
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (14, 'Этот город стоит на семи холмах. Его называют Вечным городом. Как он называется?', 5, NULL, 200, 'Рим', 1);
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (15, 'Какой город до 1997 года был британской колонией, а затем вернулся под управление Китая?', 5, NULL, 300, 'Гонконг', 1);
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (16, 'Эта столица построена с нуля в 1950-х годах по проекту Лусиу Косты и Оскара Нимейера. Сверху она похожа на самолёт. Что это за город?', 5, NULL, 400, 'Бразилиа', 1);
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (17, 'В каком городе в 1863 году открылось первое в мире метро?', 5, NULL, 500, 'В Лондоне', 1);

-- Варконий: Герои
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (18, 'Какая героиня Пушкина написала письмо Евгению Онегину?', 6, NULL, 100, 'Татьяна Ларина', 1);
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (19, 'Как звали юного гасконца, ставшего другом Атоса, Портоса и Арамиса?', 6, NULL, 200, 'Д''Артаньян', 1);
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (20, 'Этот сыщик жил в Лондоне на Бейкер-стрит, 221б. Как звали его друга-врача, который записывал его дела?', 6, NULL, 300, 'Доктор Ватсон', 1);
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (21, 'Этот богатырь тридцать лет и три года сидел сиднем. Исцелили его калики перехожие. Кто он?', 6, NULL, 400, 'Илья Муромец', 1);
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (22, 'Этот капитан потерял ногу в схватке с белым китом и поклялся отомстить. Назовите капитана и его корабль.', 6, NULL, 500, 'Капитан Ахав,
китобойное судно «Пекод»', 1);

-- Варконий: Звери
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (23, 'Какое животное самое крупное из ныне живущих на Земле?', 7, NULL, 100, 'Синий кит', 1);
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (24, 'Какая птица не умеет летать, зато прекрасно плавает и выводит птенцов во льдах Антарктиды?', 7, NULL, 200, 'Императорский пингвин', 1);
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (25, 'Отпечатки пальцев этого зверя почти не отличить от человеческих. Он живёт в Австралии и ест листья эвкалипта. Кто это?', 7, NULL, 300, 'Коала', 1);
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (26, 'Какое сухопутное животное бегает быстрее всех?', 7, NULL, 400, 'Гепард', 1);
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (27, 'Сколько сердец у осьминога?', 7, NULL, 500, 'Три', 1);

-- Варконий: Магия
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (28, 'Какие слова говорил Али-Баба, чтобы открыть пещеру разбойников?', 8, NULL, 100, '«Сим-сим, откройся!»', 1);
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (29, 'Как звали волшебника, наставника короля Артура?', 8, NULL, 200, 'Мерлин', 1);
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (30, 'Алхимики веками искали это вещество. Оно будто бы превращало металлы в золото и дарило бессмертие. Как оно называется?', 8, NULL, 300, 'Философский камень', 1);
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (31, 'Какой иллюзионист прославился побегами из наручников, цепей и запертых сундуков под водой?', 8, NULL, 400, 'Гарри Гудини', 1);
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (32, 'В этом романе в Москву приезжает Воланд со свитой. Назовите роман и его автора.', 8, NULL, 500, '«Мастер и Маргарита»,
Михаил Булгаков', 1);

-- Варконий: Легенды
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (33, 'Какой герой греческих мифов совершил двенадцать подвигов?', 9, NULL, 100, 'Геракл', 1);
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (34, 'Как назывался остров-государство, который, по рассказу Платона, за одни сутки ушёл под воду?', 9, NULL, 200, 'Атлантида', 1);
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (35, 'Десять лет греки осаждали этот город. Взять его помог деревянный конь. Что это за город?', 9, NULL, 300, 'Троя', 1);
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (36, 'Как звали мастера, который сделал себе и сыну Икару крылья из перьев и воска?', 9, NULL, 400, 'Дедал', 1);
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (37, 'По преданию, этот город скрылся в водах озера Светлояр, чтобы не достаться войску Батыя. Как он называется?', 9, NULL, 500, 'Китеж-град', 1);

-- Наука
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (38, 'В каких единицах измеряют силу тока?', 10, NULL, 100, 'В амперах', 1);
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (39, 'Кто открыл закон всемирного тяготения?', 10, NULL, 200, 'Исаак Ньютон', 1);
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (40, 'Чему примерно равна скорость света в вакууме?', 10, NULL, 300, 'Около 300 000 км/с', 1);
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (41, 'Какой элемент обозначают буквой O?', 11, NULL, 100, 'Кислород', 1);
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (42, 'Кто создал периодическую систему химических элементов?', 11, NULL, 200, 'Дмитрий Менделеев', 1);
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (43, 'Какой газ составляет большую часть воздуха?', 11, NULL, 300, 'Азот', 1);
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (44, 'Кто первым из людей полетел в космос?', 12, NULL, 100, 'Юрий Гагарин', 1);
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (45, 'Какая планета ближе всех к Солнцу?', 12, NULL, 200, 'Меркурий', 1);
INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en) VALUES (46, 'Какая планета Солнечной системы самая большая?', 12, NULL, 300, 'Юпитер', 1);
