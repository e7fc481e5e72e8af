#!/usr/bin/env python3
"""Writes samples/orders.tsv: 1,000 orders (Region, Country, Product, Month,
Revenue, Units), one for each country, product and month, with amounts from
a fixed linear congruential generator, so every run writes the same file.

Usage: samples/make_orders.py [output-file]
"""
import os
import sys

REGIONS = [
    ("North", ["Norway", "Sweden", "Finland"]),
    ("South", ["Spain", "Italy", "Portugal"]),
    ("East", ["Poland", "Hungary"]),
    ("West", ["France", "Ireland"]),
]
PRODUCTS = ["Lamps", "Chairs", "Tables", "Desks", "Shelves", "Sofas", "Beds", "Rugs", "Mirrors", "Clocks"]
MONTHS = ["2025-%02d" % m for m in range(1, 11)]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "orders.tsv")
    state = 20251227
    lines = ["Region\tCountry\tProduct\tMonth\tRevenue\tUnits"]
    for region, countries in REGIONS:
        for country in countries:
            for product in PRODUCTS:
                for month in MONTHS:
                    state = (state * 1103515245 + 12345) % 2**31
                    units = 1 + state % 200
                    state = (state * 1103515245 + 12345) % 2**31
                    price = 20 + state % 480
                    lines.append("\t".join([region, country, product, month, str(units * price), str(units)]))
    with open(out, "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
