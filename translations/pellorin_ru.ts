<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>QtAbout</name>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Written by %1</source>
        <translation>Автор: %1</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Версия %1</translation>
    </message>
    <message>
        <source>&quot;We can do anything we want to if we stick to it long enough.&quot;</source>
        <translation>«Мы можем сделать всё, что захотим, если будем упорны достаточно долго».</translation>
    </message>
</context>
<context>
    <name>QtSettings</name>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message numerus="yes">
        <source>Running on %1 using %n threads.</source>
        <translation>
            <numerusform>Работает в %1, использует %n поток.</numerusform>
            <numerusform>Работает в %1, использует %n потока.</numerusform>
            <numerusform>Работает в %1, использует %n потоков.</numerusform>
        </translation>
    </message>
    <message>
        <source>The sticks, as the saver shows them</source>
        <translation>Палочки, как их показывает заставка</translation>
    </message>
    <message>
        <source>&amp;Count:</source>
        <translation>&amp;Количество:</translation>
    </message>
    <message>
        <source>Count</source>
        <translation>Количество</translation>
    </message>
    <message>
        <source>C&amp;olor:</source>
        <translation>&amp;Цвет:</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Цвет</translation>
    </message>
    <message>
        <source>%1 %2 Recommended tune %3 %4</source>
        <comment>four notes of music around the words</comment>
        <translation>%1 %2 Рекомендуемая мелодия %3 %4</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>О &amp;программе...</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1.</source>
        <translation>Не удалось сохранить настройки в %1.</translation>
    </message>
    <message>
        <source>Build date unknown</source>
        <translation>Дата сборки неизвестна</translation>
    </message>
    <message>
        <source>dddd, d MMMM yyyy</source>
        <comment>the build date</comment>
        <translation>dddd, d MMMM yyyy</translation>
    </message>
    <message>
        <source>Built today, %1</source>
        <translation>Собрано сегодня, %1</translation>
    </message>
    <message>
        <source>Built yesterday, %1</source>
        <translation>Собрано вчера, %1</translation>
    </message>
    <message>
        <source>Built on %1, %2 days ago</source>
        <translation>Собрано %1, %2 дн. назад</translation>
    </message>
    <message numerus="yes">
        <source>Built on %1, %n days ago</source>
        <translation>
            <numerusform>Собрано %1, %n день назад</numerusform>
            <numerusform>Собрано %1, %n дня назад</numerusform>
            <numerusform>Собрано %1, %n дней назад</numerusform>
        </translation>
    </message>
</context>
</TS>
