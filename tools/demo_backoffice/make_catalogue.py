#!/usr/bin/env python3
"""Writes catalogue.csv: the demo back office's branches and grocery items.

Columns: kind ("branch" or "item"), id, code (INN of a branch, EAN-13 or UPC-A of an item),
sku, name, address (branches), type (price type of a branch, unit type of an item), then an
item's prices: retail, wholesale, card_price (sums; empty when the item has no such price).

Run from this folder: ./make_catalogue.py > catalogue.csv
The output is fixed (seeded), so the file only changes when this script does.
"""
import csv
import random
import sys

rng = random.Random(20261215)  # the same catalogue at every run

BRANCHES = [
    # id, name, address, inn, price_type
    (1, "Bozor Chilonzor", "Toshkent, Chilonzor tumani, Bunyodkor ko'chasi 12", "301452871", 1),
    (2, "Bozor Yunusobod", "Toshkent, Yunusobod tumani, Amir Temur shoh ko'chasi 108", "301452871", 2),
    (3, "Базар Самарканд", "Самарканд, ул. Регистан 5", "302118640", 1),
    (4, "Bozor Buxoro (ulgurji)", "Buxoro, Mustaqillik ko'chasi 41", "303907215", 3),
]

# (name, unit, base price in sums); unit: 1 piece, 2 kilogram
RUSSIAN = [
    ("Молоко 3,2% 1 л", 1, 12900), ("Молоко 2,5% 0,9 л", 1, 10900), ("Кефир 2,5% 1 л", 1, 13500),
    ("Сметана 20% 400 г", 1, 17800), ("Творог 9% 200 г", 1, 14200), ("Масло сливочное 82,5% 200 г", 1, 32500),
    ("Сыр Российский", 2, 98000), ("Сыр Голландский", 2, 112000), ("Йогурт клубничный 125 г", 1, 6400),
    ("Ряженка 4% 500 мл", 1, 9800), ("Яйцо куриное С1, 10 шт", 1, 18500), ("Хлеб белый нарезной", 1, 4500),
    ("Батон нарезной 400 г", 1, 5200), ("Лаваш армянский", 1, 6000), ("Сахар-песок 1 кг", 1, 13900),
    ("Соль поваренная 1 кг", 1, 3200), ("Мука пшеничная в/с 2 кг", 1, 16800), ("Рис девзира", 2, 28000),
    ("Гречка ядрица 900 г", 1, 19500), ("Овсяные хлопья 500 г", 1, 11200), ("Макароны спагетти 500 г", 1, 9900),
    ("Вермишель 400 г", 1, 7400), ("Масло подсолнечное 1 л", 1, 21500), ("Масло хлопковое 1 л", 1, 19800),
    ("Чай чёрный 100 пак.", 1, 38900), ("Чай зелёный №95 100 г", 1, 8700), ("Кофе растворимый 95 г", 1, 54000),
    ("Какао-порошок 100 г", 1, 12300), ("Печенье овсяное 300 г", 1, 14900), ("Пряники медовые 350 г", 1, 13600),
    ("Шоколад молочный 90 г", 1, 15800), ("Конфеты «Ромашка»", 2, 86000), ("Вафли лимонные 200 г", 1, 8900),
    ("Сок яблочный 1 л", 1, 16500), ("Сок апельсиновый 1 л", 1, 18900), ("Вода минеральная 1,5 л", 1, 5400),
    ("Вода питьевая 5 л", 1, 9500), ("Лимонад «Тархун» 1,5 л", 1, 11800), ("Кола 1,5 л", 1, 13900),
    ("Пиво светлое 0,5 л", 1, 12500), ("Квас хлебный 1,5 л", 1, 10200), ("Колбаса докторская", 2, 89000),
    ("Сосиски молочные", 2, 76000), ("Куриное филе", 2, 52000), ("Говядина на кости", 2, 95000),
    ("Фарш говяжий", 2, 98000), ("Скумбрия холодного копчения", 2, 84000), ("Сельдь слабосолёная", 2, 61000),
    ("Консервы «Тушёнка говяжья» 338 г", 1, 34500), ("Горошек зелёный 400 г", 1, 11900), ("Кукуруза сладкая 340 г", 1, 12400),
    ("Томатная паста 500 г", 1, 14600), ("Кетчуп томатный 350 г", 1, 12800), ("Майонез 67% 400 г", 1, 15400),
    ("Горчица 100 г", 1, 6200), ("Уксус 9% 0,5 л", 1, 4800), ("Дрожжи сухие 11 г", 1, 2500),
    ("Сода пищевая 500 г", 1, 5600), ("Картофель", 2, 4500), ("Лук репчатый", 2, 3800),
    ("Морковь жёлтая", 2, 4200), ("Помидоры", 2, 12500), ("Огурцы", 2, 11000),
    ("Яблоки «Семеренко»", 2, 14900), ("Бананы", 2, 21900), ("Апельсины", 2, 24500),
    ("Лимоны", 2, 28900), ("Виноград кишмиш", 2, 26500), ("Капуста белокочанная", 2, 3900),
    ("Зубная паста 100 мл", 1, 14500), ("Мыло туалетное 90 г", 1, 4900), ("Шампунь 400 мл", 1, 36800),
    ("Стиральный порошок 3 кг", 1, 72500), ("Средство для посуды 500 мл", 1, 15900), ("Туалетная бумага 4 рул.", 1, 13200),
    ("Салфетки бумажные 100 шт", 1, 6500), ("Пакет-майка", 1, 500), ("Спички 10 кор.", 1, 3500),
]

UZBEK = [
    ("Sut 3,2% 1 l", 1, 12900), ("Qatiq 2,5% 1 l", 1, 11900), ("Suzma 500 g", 1, 19800),
    ("Qaymoq 200 g", 1, 16400), ("Tvorog 5% 250 g", 1, 15600), ("Sariyog' 72,5% 180 g", 1, 24900),
    ("Pishloq \"Rossiyskiy\"", 2, 98000), ("Tuxum, 10 dona", 1, 18500), ("Non (tandir)", 1, 3000),
    ("Patir non", 1, 5000), ("Obi non", 1, 3500), ("Shakar 1 kg", 1, 13900),
    ("Tuz 1 kg", 1, 3200), ("Un oliy nav 2 kg", 1, 16800), ("Guruch lazer", 2, 24000),
    ("Guruch devzira", 2, 29500), ("Mosh", 2, 21000), ("No'xat", 2, 18500),
    ("Loviya qizil", 2, 26000), ("Grechka 900 g", 1, 19500), ("Makaron 400 g", 1, 7900),
    ("Kungaboqar yog'i 1 l", 1, 21500), ("Paxta yog'i 1 l", 1, 19800), ("Ko'k choy №95 100 g", 1, 8700),
    ("Qora choy 250 g", 1, 27500), ("Qahva 3 in 1, 10 dona", 1, 14000), ("Pechenye 300 g", 1, 14900),
    ("Shokolad 90 g", 1, 15800), ("Holva kunjutli 350 g", 1, 18900), ("Navvot", 2, 32000),
    ("Mayiz", 2, 45000), ("O'rik qoqi", 2, 52000), ("Yong'oq mag'zi", 2, 98000),
    ("Pista", 2, 165000), ("Bodom", 2, 142000), ("Olma sharbati 1 l", 1, 16500),
    ("Gilos kompoti 1 l", 1, 14800), ("Mineral suv 1,5 l", 1, 5400), ("Ichimlik suvi 5 l", 1, 9500),
    ("Limonad 1,5 l", 1, 11800), ("Kola 1,5 l", 1, 13900), ("Qazi", 2, 185000),
    ("Mol go'shti", 2, 95000), ("Qo'y go'shti", 2, 110000), ("Tovuq go'shti", 2, 39000),
    ("Qiyma", 2, 98000), ("Kolbasa \"Doktorskaya\"", 2, 89000), ("Sosiska", 2, 76000),
    ("Baliq (zog'ora)", 2, 42000), ("Tomat pastasi 500 g", 1, 14600), ("Ketchup 350 g", 1, 12800),
    ("Mayonez 400 g", 1, 15400), ("Kartoshka", 2, 4500), ("Piyoz", 2, 3800),
    ("Sabzi (sariq)", 2, 4200), ("Pomidor", 2, 12500), ("Bodring", 2, 11000),
    ("Olma", 2, 14900), ("Banan", 2, 21900), ("Apelsin", 2, 24500),
    ("Limon", 2, 28900), ("Uzum", 2, 26500), ("Qovun", 2, 9000),
    ("Tarvuz", 2, 4500), ("Karam", 2, 3900), ("Sarimsoq", 2, 32000),
    ("Tish pastasi 100 ml", 1, 14500), ("Sovun 90 g", 1, 4900), ("Shampun 400 ml", 1, 36800),
    ("Kir yuvish kukuni 3 kg", 1, 72500), ("Idish yuvish vositasi 500 ml", 1, 15900), ("Hojatxona qog'ozi 4 dona", 1, 13200),
    ("Salfetka 100 dona", 1, 6500), ("Paket", 1, 500), ("Gugurt 10 quti", 1, 3500),
]

VARIANTS_RU = ["", " (акция)", " эконом", " премиум"]
VARIANTS_UZ = ["", " (aksiya)", " ekonom", " premium"]


def ean13(prefix, body):
    digits = f"{prefix}{body:09d}"[:12]
    total = sum(int(d) * (3 if i % 2 else 1) for i, d in enumerate(digits))
    return digits + str((10 - total % 10) % 10)


def upc_a(body):
    total = sum(int(d) * (3 if i % 2 == 0 else 1) for i, d in enumerate(body))
    return body + str((10 - total % 10) % 10)


def amount(value):
    """Sums, sometimes with a fraction."""
    if rng.random() < 0.25:
        return f"{value + rng.choice([0.5, 0.25, 0.75, 0.9, 0.1]):.2f}"
    return str(int(value))


def rows():
    item_id = 1000
    seen = set()
    for names, variants, prefix in ((RUSSIAN, VARIANTS_RU, "460"), (UZBEK, VARIANTS_UZ, "478")):
        for variant in variants:
            for name, unit, base in names:
                if variant and rng.random() < 0.45:
                    continue
                item_id += 1
                code = ean13(prefix, rng.randrange(10**9))
                while code in seen:
                    code = ean13(prefix, rng.randrange(10**9))
                seen.add(code)
                factor = {"": 1.0, " (акция)": 0.85, " (aksiya)": 0.85, " эконом": 0.8,
                          " ekonom": 0.8, " премиум": 1.35, " premium": 1.35}[variant]
                retail = round(base * factor / 100) * 100
                prices = [amount(retail)]
                kinds = rng.random()
                if kinds > 0.35:
                    prices.append(amount(round(retail * 0.92 / 100) * 100))
                if kinds > 0.7:
                    prices.append(amount(round(retail * 0.97 / 10) * 10))
                prices += [""] * (3 - len(prices))
                yield ["item", item_id, code, f"SKU-{item_id}", name + variant, "", unit] + prices
    # An imported item catalogued under its 12-digit UPC-A: scanners set to send UPC-A as
    # EAN-13 put a 0 in front, and the kiosk asks once more without it.
    item_id += 1
    yield ["item", item_id, upc_a("08123456789"), f"SKU-{item_id}", "Арахисовая паста 340 г", "",
           1, "45900", "42200", ""]
    # Cheese sold by weight, known by the five-digit item code that the shop's own weighed-goods
    # labels carry (set in-store-labels 20-24:IIIIIWWwww:item): a label 2040017015121 is
    # 1.512 kg of it. Its three prices (a kilogram) are of the branches' three price types.
    item_id += 1
    yield ["item", item_id, "40017", f"SKU-{item_id}", "Сыр Голландский весовой", "", 2,
           "112000", "103000", "108640"]


def main():
    out = csv.writer(sys.stdout, lineterminator="\n")
    out.writerow(["kind", "id", "code", "sku", "name", "address", "type",
                  "retail", "wholesale", "card_price"])
    for branch_id, name, address, inn, price_type in BRANCHES:
        out.writerow(["branch", branch_id, inn, "", name, address, price_type, "", "", ""])
    for row in rows():
        out.writerow(row)


if __name__ == "__main__":
    main()
