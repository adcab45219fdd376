<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>ApiFailure</name>
    <message>
        <source>the reply is not a JSON object</source>
        <translation>ответ не является объектом JSON</translation>
    </message>
    <message>
        <source>the reply body is larger than %1 MiB</source>
        <translation>тело ответа больше %1 МиБ</translation>
    </message>
    <message>
        <source>the address &quot;%1&quot; does not parse</source>
        <translation>адрес «%1» не разбирается</translation>
    </message>
    <message>
        <source>the address &quot;%1&quot; is not an absolute HTTP address</source>
        <translation>адрес «%1» не является полным HTTP-адресом</translation>
    </message>
    <message>
        <source>no reply within %1 s</source>
        <translation>нет ответа в течение %1 с</translation>
    </message>
    <message>
        <source>no reply within %1 ms</source>
        <translation>нет ответа в течение %1 мс</translation>
    </message>
    <message>
        <source>the reply has no header fields, or more than %1 or %2 KiB of them</source>
        <translation>в ответе нет полей заголовка или их больше %1 либо больше %2 КиБ</translation>
    </message>
    <message>
        <source>more than %1 redirects</source>
        <translation>больше %1 перенаправлений</translation>
    </message>
    <message>
        <source>redirect to an address that is not HTTP: &quot;%1&quot;</source>
        <translation>перенаправление на адрес не по HTTP: «%1»</translation>
    </message>
    <message>
        <source>redirect from HTTPS to plain HTTP refused: &quot;%1&quot;</source>
        <translation>перенаправление с HTTPS на простой HTTP отклонено: «%1»</translation>
    </message>
    <message>
        <source>redirect %1 would send the request body to another origin: &quot;%2&quot;</source>
        <translation>перенаправление %1 отправило бы тело запроса на другой источник: «%2»</translation>
    </message>
    <message>
        <source>the reply ended after %1 of its %2 bytes</source>
        <translation>ответ оборвался после %1 из %2 байт</translation>
    </message>
    <message>
        <source>%1 is not a JSON object</source>
        <translation>%1 не является объектом JSON</translation>
    </message>
    <message>
        <source>the reply is not valid UTF-8 (byte %1)</source>
        <translation>ответ не является корректным UTF-8 (байт %1)</translation>
    </message>
    <message>
        <source>the Content-Type &quot;%1&quot; is not a media type</source>
        <translation>Content-Type «%1» не является типом данных</translation>
    </message>
    <message>
        <source>the reply is not US-ASCII (byte %1)</source>
        <translation>ответ не в US-ASCII (байт %1)</translation>
    </message>
    <message>
        <source>the reply is not JSON: a zero byte at %1</source>
        <translation>ответ не является JSON: нулевой байт в позиции %1</translation>
    </message>
    <message>
        <source>the reply is nested deeper than %1 levels</source>
        <translation>вложенность ответа глубже %1 уровней</translation>
    </message>
    <message>
        <source>the reply is not JSON: %1</source>
        <translation>ответ не является JSON: %1</translation>
    </message>
    <message>
        <source>&quot;data&quot; is missing</source>
        <translation>нет поля «data»</translation>
    </message>
    <message>
        <source>&quot;prices&quot; is missing</source>
        <translation>нет поля «prices»</translation>
    </message>
    <message>
        <source>&quot;prices&quot; is not an array</source>
        <translation>«prices» не является массивом</translation>
    </message>
</context>
<context>
    <name>BottomInformation</name>
    <message>
        <source>Org ID</source>
        <translation>Орг ИД</translation>
    </message>
    <message>
        <source>Branch</source>
        <translation>Филиал</translation>
    </message>
</context>
<context>
    <name>BranchPage</name>
    <message>
        <source>Select a Branch</source>
        <translation>Выберите Филиал</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Дальше</translation>
    </message>
</context>
<context>
    <name>CheckScreenState</name>
    <message>
        <source>Pack price</source>
        <translation>Цена упаковки</translation>
    </message>
    <message>
        <source>per kg</source>
        <extracomment>After a price per kilogram on a weighed pack&apos;s card.</extracomment>
        <translation>за кг</translation>
    </message>
</context>
<context>
    <name>Greeting</name>
    <message>
        <source>Hey! let&apos;s start</source>
        <translation>Привет! Давайте начнем</translation>
    </message>
    <message>
        <source>Enter your details below.</source>
        <translation>Введите свои данные ниже.</translation>
    </message>
</context>
<context>
    <name>HomePage</name>
    <message>
        <source>The price server does not answer. Please ask a member of staff.</source>
        <translation>Сервер цен не отвечает. Пожалуйста, обратитесь к сотруднику магазина.</translation>
    </message>
    <message>
        <source>The price cannot be shown. Please ask a member of staff.</source>
        <translation>Не удалось показать цену. Пожалуйста, обратитесь к сотруднику магазина.</translation>
    </message>
    <message>
        <source>This device must be signed in again by staff.</source>
        <translation>Сотрудник магазина должен заново выполнить вход на этом устройстве.</translation>
    </message>
    <message>
        <source>Item not found!</source>
        <translation>Товар не найден!</translation>
    </message>
    <message>
        <source>Price Check</source>
        <translation>Проверка цены</translation>
    </message>
    <message>
        <source>Please, scan the barcode</source>
        <translation>Пожалуйста, отсканируйте штрих-код.</translation>
    </message>
    <message>
        <source>Barcode</source>
        <translation>Штрих-код</translation>
    </message>
    <message>
        <source>SKU</source>
        <translation>SKU</translation>
    </message>
    <message>
        <source>Looking up the price…</source>
        <translation>Ищем цену…</translation>
    </message>
    <message>
        <source>The server is slow to answer. One moment, please.</source>
        <translation>Сервер отвечает медленно. Подождите, пожалуйста.</translation>
    </message>
    <message>
        <source>Please ask a member of staff.</source>
        <translation>Пожалуйста, обратитесь к сотруднику магазина.</translation>
    </message>
</context>
<context>
    <name>Language</name>
    <message>
        <source>English</source>
        <translation>Русский</translation>
    </message>
</context>
<context>
    <name>LoginAndSignUp</name>
    <message>
        <source>Login</source>
        <translation>Логин</translation>
    </message>
    <message>
        <source>Don&apos;t have an account?</source>
        <translation>Нет аккаунта?</translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>Зарегистрируйтесь</translation>
    </message>
    <message>
        <source>here</source>
        <translation>здесь</translation>
    </message>
</context>
<context>
    <name>LoginPageCopyRight</name>
    <message>
        <source>All rights reserved.</source>
        <translation>Все права защищены.</translation>
    </message>
</context>
<context>
    <name>LoginPageProvider</name>
    <message>
        <source>Unknown error</source>
        <translation>Неизвестная ошибка</translation>
    </message>
    <message>
        <source>Login ...</source>
        <translation>Вход в систему ...</translation>
    </message>
    <message>
        <source>Wrong password or not registered yet.</source>
        <translation>Неверный пароль или еще не зарегистрирован.</translation>
    </message>
    <message>
        <source>Getting data</source>
        <translation>Получение данных</translation>
    </message>
</context>
<context>
    <name>MessageDialog</name>
    <message>
        <source>Ok</source>
        <translation>ОК</translation>
    </message>
</context>
<context>
    <name>NoInternetDialog</name>
    <message>
        <source>No internet connection</source>
        <translation>Нет соединения с интернетом</translation>
    </message>
</context>
<context>
    <name>PackLine</name>
    <message>
        <source>Weight</source>
        <translation>Вес</translation>
    </message>
    <message>
        <source>kg</source>
        <translation>кг</translation>
    </message>
</context>
<context>
    <name>SelectionBranch</name>
    <message>
        <source>Branch</source>
        <translation>Филиал</translation>
    </message>
</context>
<context>
    <name>StartUpFailure</name>
    <message>
        <source>The price checker cannot open its settings</source>
        <translation>Прайс-чекер не может открыть свои настройки</translation>
    </message>
    <message>
        <source>The settings file cannot be written by this user.</source>
        <translation>Файл настроек не может быть записан этим пользователем.</translation>
    </message>
    <message>
        <source>The settings file is in use by another program.</source>
        <translation>Файл настроек занят другой программой.</translation>
    </message>
    <message>
        <source>Nothing was deleted and the device stays signed in. Give this user the right to change the file (or remove the read-only mark), then start the price checker again.</source>
        <translation>Ничего не удалено, устройство остаётся подключённым. Дайте этому пользователю право изменять файл (или снимите отметку «только для чтения») и запустите прайс-чекер снова.</translation>
    </message>
    <message>
        <source>Another program may be using them, for example a support command that is still running, a backup or an antivirus tool. Close it, or restart the device.</source>
        <translation>Возможно, их использует другая программа, например ещё работающая служебная команда, резервное копирование или антивирус. Закройте её или перезапустите устройство.</translation>
    </message>
    <message>
        <source>This window closes by itself in %1 s, and the kiosk ends with exit code 2.</source>
        <translation>Это окно закроется само через %1 с, и программа завершится с кодом 2.</translation>
    </message>
</context>
<context>
    <name>TextFields</name>
    <message>
        <source>Org ID</source>
        <translation>Орг ИД</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Логин</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <source>Forgot your password?</source>
        <translation>Забыли пароль?</translation>
    </message>
</context>
</TS>
